/*
 * Shows door groups in an editable grid and links that grid to the store. sutunlar() gives each
 * column a title, a reader and a writer; the writer returns nothing on success or the message that
 * refuses the input. The constructor hands these columns to the base window and loads the rows.
 * yeniKayit only adds a row in memory, and satirKaydet is what writes one to depo_.
 */
#include "devices/ui/Tkapigrupform.h"

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QTableView>

namespace velkora {

namespace {

using Red = std::optional<QString>;
// The fee column holds at most 999.999,999 (float(9,3)).
constexpr Para kEnBuyukUcret = Para::binde(999999999);

// Column order matters: yeniKayit opens column 0 and expects the name there. A writer changes g
// only after its checks pass, so a refused value leaves the row as it was.
std::vector<Sutun<KapiGrubu>> sutunlar() {
    return {
        {QStringLiteral("Kapı Adı"), [](const KapiGrubu &g) { return QVariant(g.kapiAdi); },
         [](KapiGrubu &g, const QVariant &v) -> Red {
             const QString a = v.toString().trimmed();
             if (a.isEmpty()) return QStringLiteral("Kapı adı boş olamaz.");
             if (a.size() > 50) return QStringLiteral("Kapı adı en çok 50 karakter olabilir.");
             g.kapiAdi = a;
             return std::nullopt;
         }},
        {QStringLiteral("AntiPassBack"), [](const KapiGrubu &g) { return QVariant(g.antipassback); },
         [](KapiGrubu &g, const QVariant &v) -> Red {
             // Nothing is refused here; whatever does not convert to 1 is stored as 0.
             g.antipassback = v.toInt() == 1 ? 1 : 0;
             return std::nullopt;
         },
         true},
        {QStringLiteral("Ücret"), [](const KapiGrubu &g) { return QVariant(g.ucret.metin()); },
         [](KapiGrubu &g, const QVariant &v) -> Red {
             const auto b = Para::coz(v.toString());
             if (!b) return QStringLiteral("\"%1\" geçerli bir ücret değil (örnek: 1.250,50).").arg(v.toString());
             if (*b > kEnBuyukUcret || *b < -kEnBuyukUcret) return QStringLiteral("Ücret en çok 999.999,999 olabilir.");
             g.ucret = *b;
             return std::nullopt;
         },
         false, nullptr,
         // The editor starts from every stored decimal, so confirming it loses nothing.
         [](const KapiGrubu &g) {
             // binde() counts thousandths: 1250500 ends in 0 and takes the normal text, while
             // 1250505 is written out as "1250,505".
             if (g.ucret.binde() % 10 == 0) return QVariant(g.ucret.metin());
             // The sign is taken off first because -5 / 1000 is 0 and would lose it; -5 becomes
             // "-0,005".
             const qint64 m = g.ucret.binde() < 0 ? -g.ucret.binde() : g.ucret.binde();
             return QVariant(QStringLiteral("%1%2,%3")
                                 .arg(g.ucret < Para() ? "-" : "")
                                 .arg(m / 1000)
                                 .arg(m % 1000, 3, 10, QLatin1Char('0')));
         }},
        {QStringLiteral("Kontör Karşılığı"), [](const KapiGrubu &g) { return QVariant(g.kontor); },
         [](KapiGrubu &g, const QVariant &v) -> Red {
             static const QRegularExpression tamsayi(QStringLiteral("^(\\d+|\\-\\d+)$"));
             const QString t = v.toString().trimmed();
             bool tamam = false;
             const int n = t.toInt(&tamam);
             // Both tests are needed: toInt would accept "+5", which the pattern refuses, and the
             // pattern lets "99999999999" through, which overflows toInt.
             if (!tamsayi.match(t).hasMatch() || !tamam)
                 return QStringLiteral("Kontör karşılığı bir tam sayı olmalıdır (eksi olabilir).");
             g.kontor = n;
             return std::nullopt;
         }},
    };
}

} // namespace

Tkapigrupform::Tkapigrupform(KapiCihazDeposu &depo, QWidget *ebeveyn) : IzgaraPenceresi(ebeveyn), depo_(depo) {
    setObjectName(QStringLiteral("kapigrupform"));
    setWindowTitle(QStringLiteral("Kapı Grupları"));
    resize(560, 360);
    izgaraKur(sutunlar(), QStringLiteral("kapiGrubuIzgarasi"));
    auto *alt = new QHBoxLayout;
    alt->addStretch();
    duzeniKur(alt);
    // Loading here rather than in the base constructor lets virtual calls reach this class's
    // overrides, with depo_ already bound.
    yukle();
}

void Tkapigrupform::yeniKayit() {
    KapiGrubu g;
    g.kapiAdi = QStringLiteral("Yeni Kapı Grubu");
    const int r = veri_->ekle(g);
    izgara_->selectRow(r);
    izgara_->setCurrentIndex(veri_->index(r, 0));
    izgara_->edit(veri_->index(r, 0));
}

QString Tkapigrupform::silmeSorusu(const KapiGrubu &g) const {
    return QStringLiteral("\"%1\" kapı grubunu silmek istediğinizden emin misiniz?").arg(g.kapiAdi);
}

// A failure passes on the store's error unchanged; on success only the fact of success is
// returned.
Sonuc<> Tkapigrupform::satirKaydet(const KapiGrubu &g) {
    const auto s = depo_.kapiGrubuKaydet(g);
    if (!s) return Sonuc<>::basarisiz(s.hata());
    return {};
}

} // namespace velkora
