/*
 * Builds the edit box for one member column, choosing its kind by the column's name first and by
 * its declared type after that, and remembers each column and box pair in editorler_. The reading,
 * filling and clearing methods walk that list and branch on the widget's class, so a new kind of
 * box needs a branch in each of them. A column must have been created here before it can be filled
 * or read.
 */
#include "desk/ui/members/UyeAlanEditorleri.h"

#include "desk/ui/KutuSiniri.h"
#include "desk/ui/ParaKutusu.h"
#include "desk/ui/members/UyeSekmesi.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace velkora::desk {

// The column must be known to uyeAlani: its entry supplies the caption and the length limit below,
// and the pointer is kept in editorler_ for as long as the boxes are used.
QWidget *UyeAlanEditorleri::olustur(const QString &kolon, QWidget *ebeveyn) {
    const UyeAlani *a = uyeAlani(kolon);
    QWidget *w = nullptr;
    static const QStringList telefonlar = {QStringLiteral("EvTel"), QStringLiteral("IsTel"), QStringLiteral("CepTel"),
                                           QStringLiteral("CepTel2")};
    // Every fixed list starts with a blank entry holding a null value, so "nothing chosen" can be
    // shown and is read back as null, not as some code.
    auto secimli = [&](const QList<std::pair<int, QString>> &l) {
        auto *c = new QComboBox(ebeveyn);
        c->addItem(QString(), QVariant());
        for (const auto &[d, m] : l) c->addItem(m, d);
        return c;
    };
    if (kolon == QLatin1String("Cinsiyet")) {
        w = secimli({{1, QStringLiteral("Kadın")}, {2, QStringLiteral("Erkek")}});
    } else if (kolon == QLatin1String("EvDurumu")) {
        w = secimli({{1, QStringLiteral("Kendi")}, {2, QStringLiteral("Kira")}});
    } else if (kolon == QLatin1String("MedeniDurumu")) {
        // 0 is the column's default: a member nobody asked shows a word, not the raw 0.
        w = secimli({{0, QStringLiteral("Belirtilmemiş")}, {1, QStringLiteral("Evli")}, {2, QStringLiteral("Bekar")}});
    } else if (kolon == QLatin1String("grup_kod")) {
        w = secimli({}); // the groups come with the member list, read on a worker
    } else if (kolon == QLatin1String("KanGrubu")) {
        auto *c = new QComboBox(ebeveyn);
        c->setEditable(true);
        c->addItems({QString(), QStringLiteral("0 Rh (+)"), QStringLiteral("A Rh (+)"), QStringLiteral("B Rh (+)"),
                     QStringLiteral("AB Rh (+)"), QStringLiteral("0 Rh (-)"), QStringLiteral("A Rh (-)"),
                     QStringLiteral("B Rh (-)"), QStringLiteral("AB Rh (-)")});
        // The limit goes on the inner line box because blood groups may also be typed, not only
        // picked.
        kutuSiniri(c->lineEdit(), a->baslik, a->uzunluk);
        w = c;
    } else if (kolon == QLatin1String("EvAdres") || kolon == QLatin1String("Notlar")) {
        auto *p = sinirliNotKutusu(ebeveyn, a->baslik, a->uzunluk);
        // Tab moves on to the next box here; otherwise it would put a tab character into the text.
        p->setTabChangesFocus(true);
        p->setMaximumHeight(kolon == QLatin1String("Notlar") ? 140 : 60);
        w = p;
    } else if (a->tur == AlanTuru::Tarih) {
        w = uyekarti::tarihKutusu(ebeveyn);
    } else {
        auto *e = new QLineEdit(ebeveyn);
        // Telephone numbers are stored as their digits, so the brackets and dashes typed do not count.
        if (telefonlar.contains(kolon)) telefonKutusuSiniri(e, a->baslik, a->uzunluk);
        else if (a->tur == AlanTuru::Metin) kutuSiniri(e, a->baslik, a->uzunluk);
        if (kolon == QLatin1String("OgrenimDurumu")) e->setValidator(new QIntValidator(0, 127, e));
        if (kolon == QLatin1String("AylikGelir")) paraKutusuHazirla(e);
        w = e;
    }
    w->setObjectName(kolon);
    editorler_.push_back({a, w});
    return w;
}

QWidget *UyeAlanEditorleri::alan(const QString &kolon) const {
    for (const Editor &e : editorler_)
        if (e.alan->kolon == kolon) return e.w;
    // Null for a column no box was created for.
    return nullptr;
}

UyeGirdileri UyeAlanEditorleri::girdiler() const {
    UyeGirdileri g;
    for (const Editor &e : editorler_) {
        QVariant v;
        // An editable list gives its text, a fixed one the code behind the entry. A date box left
        // empty still gives "..", since the dots of its input mask belong to the text.
        if (auto *c = qobject_cast<QComboBox *>(e.w)) v = c->isEditable() ? QVariant(c->currentText()) : c->currentData();
        else if (auto *p = qobject_cast<QPlainTextEdit *>(e.w)) v = p->toPlainText();
        else if (auto *l = qobject_cast<QLineEdit *>(e.w)) v = l->text();
        g.insert(e.alan->kolon, v);
    }
    return g;
}

void UyeAlanEditorleri::doldur(const Uye &u) {
    for (const Editor &e : editorler_) {
        // A column the member lacks gives an invalid value, which selects the blank entry in a
        // fixed list.
        const QVariant v = u.alanlar.value(e.alan->kolon);
        if (auto *c = qobject_cast<QComboBox *>(e.w)) {
            if (c->isEditable()) c->setCurrentText(v.toString());
            else uyekarti::comboSec(c, v);
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(e.w)) {
            p->setPlainText(v.toString());
        } else if (auto *l = qobject_cast<QLineEdit *>(e.w)) {
            l->setText(UyeKartiDenetcisi::alanMetni(*e.alan, v));
        }
    }
}

void UyeAlanEditorleri::temizle() {
    for (const Editor &e : editorler_) {
        if (auto *c = qobject_cast<QComboBox *>(e.w)) {
            // Index 0 is the blank entry added by olustur, so the marital status is cleared to
            // blank and not to "Belirtilmemiş".
            if (c->isEditable()) c->setCurrentText(QString());
            else c->setCurrentIndex(0);
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(e.w)) {
            p->clear();
        } else if (auto *l = qobject_cast<QLineEdit *>(e.w)) {
            l->clear();
        }
    }
}

// Needs the grup_kod box to exist already. The chosen code is taken before clearing and chosen
// again afterwards. If a member was filled in before the groups arrived, comboSec had added the
// bare code, say "7"; this replaces it with the group's name, or adds "7" again when no group has
// that id.
void UyeAlanEditorleri::gruplariDoldur(const QList<Kod> &gruplar) {
    auto *c = qobject_cast<QComboBox *>(alan(QStringLiteral("grup_kod")));
    const QVariant secili = c->currentData();
    c->clear();
    c->addItem(QString(), QVariant());
    for (const Kod &k : gruplar) c->addItem(k.ad, k.id);
    uyekarti::comboSec(c, secili);
}

} // namespace velkora::desk
