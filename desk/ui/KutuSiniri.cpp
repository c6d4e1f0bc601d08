#include "desk/ui/KutuSiniri.h"

#include "helpers/MetinDenetimi.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QValidator>
#include <functional>

namespace velkora::desk {

namespace {

using Denetim = std::function<QString(const QString &)>;

// Invalid (so Qt refuses the whole edit) while the text has something to say
// against it; the reason is kept for the tooltip.
class SinirDogrulayici : public QValidator {
public:
    SinirDogrulayici(Denetim d, QObject *ebeveyn) : QValidator(ebeveyn), denetim_(std::move(d)) {}
    State validate(QString &metin, int &) const override {
        const QString h = denetim_(metin);
        if (h.isEmpty()) return Acceptable;
        sonHata_ = h;
        return Invalid;
    }
    const QString &sonHata() const { return sonHata_; }

private:
    Denetim denetim_;
    mutable QString sonHata_;
};

void uyar(QWidget *w, const QString &metin) { QToolTip::showText(w->mapToGlobal(QPoint(0, w->height())), metin, w); }

void kur(QLineEdit *e, Denetim d) {
    // No maxLength: it would cut a longer paste where it stops, without a word.
    e->setMaxLength(32767);
    auto *v = new SinirDogrulayici(std::move(d), e);
    e->setValidator(v);
    QObject::connect(e, &QLineEdit::inputRejected, e, [e, v] {
        if (!v->sonHata().isEmpty()) uyar(e, v->sonHata());
    });
}

// Only what the user types or pastes is checked: a text the window loads is
// shown as it is stored, and the store has the last word on it.
class SinirliNotKutusu : public QPlainTextEdit {
public:
    SinirliNotKutusu(QString alan, int enCok, QWidget *ebeveyn)
        : QPlainTextEdit(ebeveyn), alan_(std::move(alan)), enCok_(enCok) {}

protected:
    void keyPressEvent(QKeyEvent *o) override {
        // Enter adds a line break, a printable key its text; other keys add nothing.
        const QString m = o->text() == QStringLiteral("\r") ? QStringLiteral("\n") : o->text();
        if (!m.isEmpty() && (m.at(0).isPrint() || m == QStringLiteral("\n")) && !sigarMi(m, o)) return;
        QPlainTextEdit::keyPressEvent(o);
    }
    void insertFromMimeData(const QMimeData *kaynak) override {
        if (kaynak->hasText() && !sigarMi(kaynak->text(), nullptr)) return;
        QPlainTextEdit::insertFromMimeData(kaynak);
    }

private:
    // Whether `eklenen` replacing the selection still fits; says why not.
    bool sigarMi(const QString &eklenen, QKeyEvent *o) {
        const QTextCursor c = textCursor();
        const qsizetype boy = toPlainText().size() - (c.selectionEnd() - c.selectionStart()) + eklenen.size();
        QString h = metinHatasi(eklenen, alan_, 0, true);
        if (h.isEmpty() && enCok_ > 0 && boy > enCok_)
            h = QStringLiteral("\"%1\" en çok %2 karakter olabilir.").arg(alan_).arg(enCok_);
        if (h.isEmpty()) return true;
        if (o) o->accept();
        uyar(this, h);
        return false;
    }
    QString alan_;
    int enCok_;
};

class SinirliTemsilci : public QStyledItemDelegate {
public:
    SinirliTemsilci(QString alan, int enCok, QObject *ebeveyn)
        : QStyledItemDelegate(ebeveyn), alan_(std::move(alan)), enCok_(enCok) {}
    QWidget *createEditor(QWidget *ebeveyn, const QStyleOptionViewItem &o, const QModelIndex &i) const override {
        QWidget *w = QStyledItemDelegate::createEditor(ebeveyn, o, i);
        if (auto *e = qobject_cast<QLineEdit *>(w)) kutuSiniri(e, alan_, enCok_);
        return w;
    }

private:
    QString alan_;
    int enCok_;
};

} // namespace

void kutuSiniri(QLineEdit *e, const QString &alan, int enCok) {
    kur(e, [alan, enCok](const QString &m) { return metinHatasi(m, alan, enCok); });
}

void telefonKutusuSiniri(QLineEdit *e, const QString &alan, int enCok) {
    kur(e, [alan, enCok](const QString &m) {
        for (QChar c : m)
            if (!c.isDigit() && c != u' ' && c != u'(' && c != u')' && c != u'-')
                return QStringLiteral("\"%1\" yalnızca rakam, boşluk, parantez ve tire alır.").arg(alan);
        return telefonHatasi(telefonYazimi(m), alan, enCok);
    });
}

QPlainTextEdit *sinirliNotKutusu(QWidget *ebeveyn, const QString &alan, int enCok) {
    return new SinirliNotKutusu(alan, enCok, ebeveyn);
}

void sutunSiniri(QAbstractItemView *v, int sutun, const QString &alan, int enCok) {
    v->setItemDelegateForColumn(sutun, new SinirliTemsilci(alan, enCok, v));
}

} // namespace velkora::desk
