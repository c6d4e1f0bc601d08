/*
 * Provides a table model over a vector of rows, the delegate that edits it and a toolbar of record
 * actions. Column descriptions drive everything: the model reads cells through their getters and
 * passes edits to their setters, while the delegate asks the model whether a column has a list of
 * choices. Each accepted edit or added row sets a changed flag, which stays until the owner
 * reports the row as saved, forgets the changes or loads new rows. Nothing here stores rows
 * permanently; the toolbar's actions are created without handlers, for the caller to connect.
 */
#pragma once
// An editable grid over a list of plain rows (devices, door groups): columns
// described by getters and setters, rows edited in memory and marked changed
// until the window saves them through its store, a combo box for lookup
// columns, a check box for 1/0 columns, and the dataset navigator's six
// buttons.

#include <QAbstractTableModel>
#include <QAction>
#include <QComboBox>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <functional>
#include <optional>
#include <vector>

namespace velkora {

// A lookup column's choices: the stored value and its text.
using Secenekler = std::vector<std::pair<int, QString>>;

// Describes one column for rows of type T. The getter `oku` must be set, since the model calls it
// without a check; the other functions may be empty.
template <class T> struct Sutun {
    QString baslik;
    std::function<QVariant(const T &)> oku;
    // nullptr: read-only. Returns a refusal text, or nothing when the value was taken.
    std::function<std::optional<QString>(T &, const QVariant &)> yaz;
    bool onayKutusu = false;                // 1/0 shown as a check box
    // Not owned: the list must outlive the model, which reads it at every display and whenever an
    // editor opens.
    const Secenekler *secenekler = nullptr; // lookup: the value is shown by its text
    // The text an editor starts from, when it differs from what is shown.
    std::function<QVariant(const T &)> duzenlemeDegeri{};
};

// The part of the model that does not depend on the row type. Q_OBJECT cannot be used in a class
// template, so the signal lives here, and the delegate can cast to this class without knowing T.
class IzgaraModeliTemel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    virtual const Secenekler *secenekler(int sutun) const = 0;
    virtual bool degisiklikVar() const = 0;
    virtual bool degisti(int satir) const = 0;
    virtual void kaydedildi(int satir) = 0;
    // The rows stay as they are, no longer marked changed.
    virtual void degisiklikleriUnut() = 0;
signals:
    // A value was refused (the text says why).
    void reddedildi(const QString &neden);
};

template <class T> class IzgaraModeli : public IzgaraModeliTemel {
public:
    explicit IzgaraModeli(std::vector<Sutun<T>> sutunlar, QObject *ebeveyn = nullptr)
        : IzgaraModeliTemel(ebeveyn), sutunlar_(std::move(sutunlar)) {}

    // Replaces all rows inside a model reset, so attached views drop their old indexes, and starts
    // with every row unmarked.
    void yukle(std::vector<T> satirlar) {
        beginResetModel();
        satirlar_ = std::move(satirlar);
        degisti_.assign(satirlar_.size(), false);
        endResetModel();
    }
    // Appends a row and returns its number. It counts as changed from the start because it has not
    // been saved yet.
    int ekle(T satir) {
        const int n = int(satirlar_.size());
        beginInsertRows({}, n, n);
        satirlar_.push_back(std::move(satir));
        degisti_.push_back(true);
        endInsertRows();
        return n;
    }
    // The row number must be valid: erase does not check it.
    void cikar(int satir) {
        beginRemoveRows({}, satir, satir);
        satirlar_.erase(satirlar_.begin() + satir);
        // The flags move up together with the rows; otherwise each later flag would describe the
        // wrong row.
        degisti_.erase(degisti_.begin() + satir);
        endRemoveRows();
    }
    const std::vector<T> &satirlar() const { return satirlar_; }
    const T &satir(int i) const { return satirlar_.at(std::size_t(i)); }
    bool degisti(int i) const override { return degisti_.at(std::size_t(i)); }
    // No dataChanged is needed, since data() does not show the flag in any role.
    void kaydedildi(int i) override { degisti_.at(std::size_t(i)) = false; }
    // Reloads a copy of the current rows, which clears the flags but also resets the model, so
    // views lose their selection.
    void degisiklikleriUnut() override { yukle(std::vector<T>(satirlar_)); }
    bool degisiklikVar() const override {
        for (bool d : degisti_)
            if (d) return true;
        return false;
    }
    const Secenekler *secenekler(int sutun) const override { return sutunlar_.at(std::size_t(sutun)).secenekler; }

    // The table is flat: cells have no children, so a valid parent has no rows.
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(satirlar_.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(sutunlar_.size()); }
    QVariant headerData(int s, Qt::Orientation o, int rol) const override {
        if (o == Qt::Horizontal && rol == Qt::DisplayRole) return sutunlar_.at(std::size_t(s)).baslik;
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex &i) const override {
        Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        const Sutun<T> &s = sutunlar_.at(std::size_t(i.column()));
        // A check box column is toggled in place and does not become editable, so no text editor
        // opens over the box.
        if (s.yaz) f |= s.onayKutusu ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex &i, int rol) const override {
        if (!i.isValid()) return {};
        const Sutun<T> &s = sutunlar_.at(std::size_t(i.column()));
        const QVariant v = s.oku(satirlar_.at(std::size_t(i.row())));
        if (s.onayKutusu) {
            if (rol == Qt::CheckStateRole) return v.toInt() == 1 ? Qt::Checked : Qt::Unchecked;
            // Without this the stored 1 or 0 would appear as text beside the box.
            return {};
        }
        // Lookup columns return the stored number here, not its text, because the combo box
        // searches by number.
        if (rol == Qt::EditRole) return s.duzenlemeDegeri ? s.duzenlemeDegeri(satirlar_.at(std::size_t(i.row()))) : v;
        if (rol != Qt::DisplayRole) return {};
        if (s.secenekler) {
            for (const auto &[deger, metin] : *s.secenekler)
                if (deger == v.toInt()) return metin;
            // A value without a matching choice shows as its number, so 7 stays visible as 7, but
            // 0 means nothing chosen and shows blank.
            return v.toInt() == 0 ? QVariant(QString()) : v;
        }
        return v;
    }
    bool setData(const QModelIndex &i, const QVariant &v, int rol) override {
        if (!i.isValid()) return false;
        const Sutun<T> &s = sutunlar_.at(std::size_t(i.column()));
        if (!s.yaz) return false;
        QVariant deger = v;
        if (s.onayKutusu) {
            if (rol != Qt::CheckStateRole) return false;
            // Qt passes the check state, where Checked is 2, while the setter receives 1 or 0.
            deger = Qt::CheckState(v.toInt()) == Qt::Checked ? 1 : 0;
        } else if (rol != Qt::EditRole) {
            return false;
        }
        // The setter works on a copy, so a refused value leaves the row untouched even if the
        // setter had already altered part of it.
        T kopya = satirlar_.at(std::size_t(i.row()));
        if (const auto red = s.yaz(kopya, deger)) {
            emit reddedildi(*red);
            return false;
        }
        satirlar_.at(std::size_t(i.row())) = std::move(kopya);
        degisti_.at(std::size_t(i.row())) = true;
        // The whole row is announced because other columns may be computed from the field just
        // changed.
        emit dataChanged(index(i.row(), 0), index(i.row(), columnCount() - 1));
        return true;
    }

private:
    std::vector<Sutun<T>> sutunlar_;
    std::vector<T> satirlar_;
    // One flag per row at the same index as satirlar_; every change to the rows must keep both the
    // same length.
    std::vector<bool> degisti_;
};

// A combo box for lookup columns; other columns get the ordinary editor.
class SecenekTemsilcisi : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *e, const QStyleOptionViewItem &o, const QModelIndex &i) const override {
        // The cast gives null for another kind of model, a proxy included, and the column then
        // gets the ordinary editor.
        const auto *m = qobject_cast<const IzgaraModeliTemel *>(i.model());
        const Secenekler *s = m ? m->secenekler(i.column()) : nullptr;
        if (!s) return QStyledItemDelegate::createEditor(e, o, i);
        auto *k = new QComboBox(e);
        // The stored value travels as item data, which setEditorData searches and setModelData
        // reads back.
        for (const auto &[deger, metin] : *s) k->addItem(metin, deger);
        return k;
    }
    void setEditorData(QWidget *ed, const QModelIndex &i) const override {
        if (auto *k = qobject_cast<QComboBox *>(ed)) {
            // findData gives -1 for a value that is not in the list; the box then opens on the
            // first choice.
            k->setCurrentIndex(std::max(0, k->findData(i.data(Qt::EditRole).toInt())));
            return;
        }
        QStyledItemDelegate::setEditorData(ed, i);
    }
    void setModelData(QWidget *ed, QAbstractItemModel *m, const QModelIndex &i) const override {
        if (auto *k = qobject_cast<QComboBox *>(ed)) {
            // Goes through the model's setData, so the column's setter can still refuse the
            // choice.
            m->setData(i, k->currentData(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(ed, m, i);
    }
};

// The navigator: new, delete, edit, save, cancel, refresh.
struct Gezgin {
    QToolBar *cubuk = nullptr;
    QAction *yeni = nullptr, *sil = nullptr, *duzenle = nullptr, *kaydet = nullptr, *iptal = nullptr, *yenile = nullptr;
};

// Builds the toolbar under the given parent and returns plain pointers. The toolbar owns its
// actions, so they must not be used after it is destroyed.
inline Gezgin gezginKur(QWidget *ebeveyn) {
    Gezgin g;
    g.cubuk = new QToolBar(ebeveyn);
    g.cubuk->setObjectName(QStringLiteral("gezgin"));
    auto ekle = [&](const QString &metin, const QString &ipucu) {
        QAction *a = g.cubuk->addAction(metin);
        a->setToolTip(ipucu);
        // The tooltip doubles as the object name, so rewording it also changes the name by which
        // findChild locates the action.
        a->setObjectName(ipucu);
        return a;
    };
    g.yeni = ekle(QStringLiteral("+"), QStringLiteral("Yeni Kayıt"));
    g.sil = ekle(QStringLiteral("−"), QStringLiteral("Sil"));
    g.duzenle = ekle(QStringLiteral("▲"), QStringLiteral("Düzenle"));
    g.kaydet = ekle(QStringLiteral("✔"), QStringLiteral("Kaydet"));
    g.iptal = ekle(QStringLiteral("✘"), QStringLiteral("İptal"));
    g.yenile = ekle(QStringLiteral("↻"), QStringLiteral("Yenile / Tazele"));
    return g;
}

} // namespace velkora
