#include "devices/ui/Tkapigrupform.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>

namespace velkora {

namespace {

using Red = std::optional<QString>;
// The fee column holds at most 999.999,999 (float(9,3)).
constexpr Para kEnBuyukUcret = Para::binde(999999999);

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
             g.antipassback = v.toInt() == 1 ? 1 : 0;
             return std::nullopt;
         },
         true},
        {QStringLiteral("Ücret"), [](const KapiGrubu &g) { return QVariant(g.ucret.metin()); },
         [](KapiGrubu &g, const QVariant &v) -> Red {
             const auto b = Para::coz(v.toString());
             if (!b) return QStringLiteral("\"%1\" geçerli bir ücret değil (örnek: 1.250,50).").arg(v.toString());
             if (*b > kEnBuyukUcret || *b < -kEnBuyukUcret)
                 return QStringLiteral("Ücret en çok 999.999,999 olabilir.");
             g.ucret = *b;
             return std::nullopt;
         },
         false, nullptr,
         // The editor starts from every stored decimal, so confirming it loses nothing.
         [](const KapiGrubu &g) {
             if (g.ucret.binde() % 10 == 0) return QVariant(g.ucret.metin());
             const qint64 m = g.ucret.binde() < 0 ? -g.ucret.binde() : g.ucret.binde();
             return QVariant(QStringLiteral("%1%2,%3").arg(g.ucret < Para() ? "-" : "").arg(m / 1000)
                                 .arg(m % 1000, 3, 10, QLatin1Char('0')));
         }},
        {QStringLiteral("Kontör Karşılığı"), [](const KapiGrubu &g) { return QVariant(g.kontor); },
         [](KapiGrubu &g, const QVariant &v) -> Red {
             static const QRegularExpression tamsayi(QStringLiteral("^(\\d+|\\-\\d+)$"));
             const QString t = v.toString().trimmed();
             bool tamam = false;
             const int n = t.toInt(&tamam);
             if (!tamsayi.match(t).hasMatch() || !tamam)
                 return QStringLiteral("Kontör karşılığı bir tam sayı olmalıdır (eksi olabilir).");
             g.kontor = n;
             return std::nullopt;
         }},
    };
}

} // namespace

Tkapigrupform::Tkapigrupform(KapiCihazDeposu &depo, QWidget *ebeveyn) : QDialog(ebeveyn), depo_(depo) {
    setObjectName(QStringLiteral("kapigrupform"));
    setWindowTitle(QStringLiteral("Kapı Grupları"));
    resize(560, 360);
    soru_ = [this](const QString &b, const QString &m, QMessageBox::StandardButtons d) {
        return QMessageBox::warning(this, b, m, d);
    };
    mesaj_ = [this](const QString &b, const QString &m) { QMessageBox::warning(this, b, m); };

    veri_ = new IzgaraModeli<KapiGrubu>(sutunlar(), this);
    connect(veri_, &IzgaraModeliTemel::reddedildi, this, [this](const QString &m) { mesaj_(QString(), m); });
    izgara_ = new QTableView(this);
    izgara_->setObjectName(QStringLiteral("kapiGrubuIzgarasi"));
    izgara_->setModel(veri_);
    izgara_->setItemDelegate(new SecenekTemsilcisi(izgara_));
    izgara_->setSelectionBehavior(QAbstractItemView::SelectRows);
    izgara_->setSelectionMode(QAbstractItemView::SingleSelection);
    izgara_->verticalHeader()->hide();
    izgara_->horizontalHeader()->setStretchLastSection(true);
    izgara_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);

    gezgin_ = gezginKur(this);
    connect(gezgin_.yeni, &QAction::triggered, this, &Tkapigrupform::yeniKayit);
    connect(gezgin_.sil, &QAction::triggered, this, &Tkapigrupform::sil);
    connect(gezgin_.duzenle, &QAction::triggered, this, &Tkapigrupform::duzenle);
    connect(gezgin_.kaydet, &QAction::triggered, this, &Tkapigrupform::kaydet);
    connect(gezgin_.iptal, &QAction::triggered, this, &Tkapigrupform::iptal);
    connect(gezgin_.yenile, &QAction::triggered, this, &Tkapigrupform::yenile);
    auto *kapat = new QPushButton(QStringLiteral("Kapat"), this);
    connect(kapat, &QPushButton::clicked, this, &QDialog::close);

    auto *alt = new QHBoxLayout;
    alt->addStretch();
    alt->addWidget(kapat);
    auto *ana = new QVBoxLayout(this);
    ana->addWidget(gezgin_.cubuk);
    ana->addWidget(izgara_, 1);
    ana->addLayout(alt);
    yukle();
}

bool Tkapigrupform::yukle() {
    auto l = depo_.kapiGruplari();
    if (!l) {
        mesaj_(QString(), l.hata());
        return false;
    }
    veri_->yukle(std::move(*l));
    izgara_->resizeColumnsToContents();
    if (veri_->rowCount() > 0) izgara_->selectRow(0);
    return true;
}

int Tkapigrupform::seciliSatir() const {
    const QModelIndex i = izgara_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void Tkapigrupform::yeniKayit() {
    KapiGrubu g;
    g.kapiAdi = QStringLiteral("Yeni Kapı Grubu");
    const int r = veri_->ekle(g);
    izgara_->selectRow(r);
    izgara_->setCurrentIndex(veri_->index(r, 0));
    izgara_->edit(veri_->index(r, 0));
}

void Tkapigrupform::sil() {
    const int r = seciliSatir();
    if (r < 0) return;
    const KapiGrubu g = veri_->satir(r);
    if (soru_(QString(), QStringLiteral("\"%1\" kapı grubunu silmek istediğinizden emin misiniz?").arg(g.kapiAdi),
              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    if (g.id == 0) {
        veri_->cikar(r);
        return;
    }
    const Sonuc<> s = depo_.kapiGrubuSil(g.id);
    if (!s) {
        mesaj_(QString(), s.hata());
        return;
    }
    veri_->cikar(r);
}

void Tkapigrupform::duzenle() {
    const QModelIndex i = izgara_->currentIndex();
    if (i.isValid()) izgara_->edit(i);
}

bool Tkapigrupform::kaydet() {
    izgara_->setFocus();   // an open cell editor hands its value over
    QStringList hatalar;
    for (int r = 0; r < veri_->rowCount(); ++r) {
        if (!veri_->degisti(r)) continue;
        const auto s = depo_.kapiGrubuKaydet(veri_->satir(r));
        if (s) veri_->kaydedildi(r);
        else hatalar << s.hata();
    }
    if (!hatalar.isEmpty()) {
        mesaj_(QString(), hatalar.join(QLatin1Char('\n')));
        return false;
    }
    return yukle();
}

void Tkapigrupform::iptal() {
    if (veri_->degisiklikVar()) yukle();
}

void Tkapigrupform::yenile() {
    if (degisiklikleriSor()) yukle();
}

bool Tkapigrupform::degisiklikleriSor() {
    if (!veri_->degisiklikVar()) return true;
    const auto c = soru_(QString(), QStringLiteral("Kaydedilmemiş değişiklikler var. Kaydedilsin mi?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (c == QMessageBox::Yes) return kaydet();
    return c == QMessageBox::No;
}

bool Tkapigrupform::birakilabilir() {
    if (!degisiklikleriSor()) return false;
    veri_->yukle(std::vector<KapiGrubu>(veri_->satirlar()));
    return true;
}

void Tkapigrupform::closeEvent(QCloseEvent *e) {
    if (!birakilabilir()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void Tkapigrupform::reject() {
    if (birakilabilir()) QDialog::reject();
}

} // namespace velkora
