#pragma once
// A tab of the member card that lists rows of the member shown (interest
// areas, message plans, memberships, entry plans, payments, passages, credit
// sales). The card has it read when it is shown; its buttons change the rows
// through the store and read the tab again. Also the grids and boxes the
// card's pages share.

#include "desk/members/UyeDeposu.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace velkora::desk {

// What the card gives its tabs.
struct UyeSekmeOrtami {
    UyeDeposu &depo;
    std::function<int()> uyeId;                // the member shown
    std::function<void(const QString &)> hata; // a warning the user closes
    std::function<bool(const QString &)> soru; // a Yes/No question
    // Opens another window through a hook with the member's id (or says that
    // the window is not in this version), then reads the member again.
    std::function<void(const std::function<void(int)> &kanca, const QString &baslik)> kanca;
    // Reads the member's row, balance and tabs again.
    std::function<void()> uyeTazele;
};

class UyeSekmesi : public QWidget {
public:
    explicit UyeSekmesi(UyeSekmeOrtami &ortam) : o_(ortam) {}
    // Reads the member's rows.
    virtual void yukle() = 0;
    // No member shown: no rows.
    virtual void temizle() = 0;

protected:
    QPushButton *buton(const QString &baslik, const QString &ad, std::function<void()> f);
    // "Sil" on a grid row (0: none): the usual question, the store's delete, the tab read again.
    void satirSil(int satir, Sonuc<> (UyeDeposu::*sil)(int uyeId, int satirId));
    int uyeId() const { return o_.uyeId(); }
    UyeDeposu &depo() const { return o_.depo; }

    UyeSekmeOrtami &o_;
};

namespace uyekarti {

inline const QString kTarihBicimi = QStringLiteral("dd.MM.yyyy");

QString tarihMetni(const QDate &d);
// A line box for dd.mm.yyyy.
QLineEdit *tarihKutusu(QWidget *ebeveyn);
// Chooses the entry holding `v` (null: the empty entry); a value no entry
// names (an old code) is added and kept as it is.
void comboSec(QComboBox *c, const QVariant &v);
QTableWidget *izgara(const QStringList &basliklar, QWidget *ebeveyn, const QString &ad);
// A read-only cell; `veri` goes under Qt::UserRole (a row's id in column 0).
QTableWidgetItem *hucre(const QString &metin, const QVariant &veri = {});
// A money cell, right-aligned, holding the exact thousandths behind the two decimals shown.
QTableWidgetItem *paraHucresi(Para p, bool duzenlenir = false);
// The id of a row (the current one for −1); 0 for none.
int satirId(QTableWidget *t, int satir = -1);
QString kodAdi(const QList<Kod> &l, int id);
// A button of the card, named for the tests, that does not take Enter.
QPushButton *buton(QWidget *sahip, const QString &baslik, const QString &ad, std::function<void()> f);

} // namespace uyekarti

} // namespace velkora::desk
