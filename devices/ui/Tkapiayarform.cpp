#include "devices/ui/Tkapiayarform.h"

#include "devices/ui/Tyenicihazform.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHostAddress>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <set>

namespace velkora {

namespace {

const Secenekler kBaglantiTipleri = {{1, QStringLiteral("Ethernet")}, {2, QStringLiteral("Comm Port")}};
const Secenekler kPortlar = {{1, QStringLiteral("Com1")}, {2, QStringLiteral("Com2")}, {3, QStringLiteral("Com3")},
                             {4, QStringLiteral("Com4")}};
const Secenekler kBaudlar = {{1, QStringLiteral("9600")}, {2, QStringLiteral("19200")}, {3, QStringLiteral("38400")},
                             {4, QStringLiteral("57600")}, {5, QStringLiteral("115200")}};
const Secenekler kYonler = {{1, QStringLiteral("Giriş")}, {2, QStringLiteral("Çıkış")}};
const Secenekler kDurumlar = {{1, QStringLiteral("Bağlantı Kuruldu")}, {2, QStringLiteral("Bağlantı Kurulamadı")}};

using S = Sutun<CihazSatiri>;
using Red = std::optional<QString>;

// An integer cell within [alt, ust]; the refusal names the column.
std::function<Red(CihazSatiri &, const QVariant &)> tamsayi(int CihazSatiri::*alan, int alt, int ust,
                                                             const QString &ad) {
    return [=](CihazSatiri &c, const QVariant &v) -> Red {
        bool tamam = false;
        const int n = v.toString().trimmed().toInt(&tamam);
        if (!tamam || n < alt || n > ust)
            return QStringLiteral("%1 %2 ile %3 arasında bir sayı olmalıdır.").arg(ad).arg(alt).arg(ust);
        c.*alan = n;
        return std::nullopt;
    };
}

std::function<Red(CihazSatiri &, const QVariant &)> secim(int CihazSatiri::*alan) {
    return [=](CihazSatiri &c, const QVariant &v) -> Red {
        c.*alan = v.toInt();
        return std::nullopt;
    };
}

Red adYaz(CihazSatiri &c, const QVariant &v) {
    const QString ad = v.toString().trimmed();
    if (ad.size() > 50) return QStringLiteral("Cihaz adı en çok 50 karakter olabilir.");
    c.cihazadi = ad;
    return std::nullopt;
}

S aktifSutunu() {
    return {QStringLiteral("Aktif"), [](const CihazSatiri &c) { return QVariant(c.aktif); }, secim(&CihazSatiri::aktif),
            true};
}
S noSutunu(const QString &baslik) {
    return {baslik, [](const CihazSatiri &c) { return QVariant(c.cihazno); }, nullptr};
}
S adSutunu(bool duzenlenir) {
    return {QStringLiteral("Cihaz Adı"), [](const CihazSatiri &c) { return QVariant(c.cihazadi); },
            duzenlenir ? std::function<Red(CihazSatiri &, const QVariant &)>(adYaz) : nullptr};
}
S yonSutunu(const QString &baslik, bool duzenlenir) {
    return {baslik, [](const CihazSatiri &c) { return QVariant(c.girisCikis); },
            duzenlenir ? secim(&CihazSatiri::girisCikis) : nullptr, false, &kYonler};
}
S grupSutunu(const Secenekler *gruplar, bool duzenlenir) {
    return {QStringLiteral("Kapı Grubu"), [](const CihazSatiri &c) { return QVariant(c.kapiGrubu); },
            duzenlenir ? secim(&CihazSatiri::kapiGrubu) : nullptr, false, gruplar};
}

std::vector<S> sutunlar(int model, const Secenekler *gruplar) {
    if (model == 1)
        return {noSutunu(QStringLiteral("Cihaz No")),
                adSutunu(true),
                {QStringLiteral("Cihaz Adresi"), [](const CihazSatiri &c) { return QVariant(c.cihazadres); },
                 tamsayi(&CihazSatiri::cihazadres, 0, 255, QStringLiteral("Cihaz adresi"))},
                yonSutunu(QStringLiteral("Gir/Çık Dur."), true),
                grupSutunu(gruplar, true)};
    if (model == 2)
        return {aktifSutunu(), noSutunu(QStringLiteral("Cihaz No")), adSutunu(false),
                yonSutunu(QStringLiteral("Gir/Çık Dur."), false), grupSutunu(gruplar, false)};
    return {aktifSutunu(),
            adSutunu(true),
            noSutunu(QStringLiteral("Cz.No")),
            {QStringLiteral("Bağlan.Tipi"), [](const CihazSatiri &c) { return QVariant(c.baglantitipi); },
             secim(&CihazSatiri::baglantitipi), false, &kBaglantiTipleri},
            {QStringLiteral("Mk.No"), [](const CihazSatiri &c) { return QVariant(c.makineno); },
             tamsayi(&CihazSatiri::makineno, 1, 255, QStringLiteral("Makine numarası"))},
            {QStringLiteral("Port"), [](const CihazSatiri &c) { return QVariant(c.portno); },
             secim(&CihazSatiri::portno), false, &kPortlar},
            {QStringLiteral("Baudrate"), [](const CihazSatiri &c) { return QVariant(c.baudrate); },
             secim(&CihazSatiri::baudrate), false, &kBaudlar},
            {QStringLiteral("IP Adres"), [](const CihazSatiri &c) { return QVariant(c.ipadres); },
             [](CihazSatiri &c, const QVariant &v) -> Red {
                 const QString a = v.toString().trimmed();
                 if (!a.isEmpty() && QHostAddress(a).isNull())
                     return QStringLiteral("\"%1\" geçerli bir IP adresi değil.").arg(a);
                 c.ipadres = a;
                 return std::nullopt;
             }},
            yonSutunu(QStringLiteral("Gir/Çık Durum"), true),
            {QStringLiteral("IP Port"), [](const CihazSatiri &c) { return QVariant(c.ipport); },
             tamsayi(&CihazSatiri::ipport, 1, 65535, QStringLiteral("IP port"))},
            grupSutunu(gruplar, true),
            {QStringLiteral("Durum"), [](const CihazSatiri &c) { return QVariant(c.durum); }, nullptr, false,
             &kDurumlar}};
}

} // namespace

Tkapiayarform::Tkapiayarform(KapiCihazDeposu &depo, int cihazmodel, Istasyon istasyon, QWidget *ebeveyn)
    : QDialog(ebeveyn), depo_(depo), model_(cihazmodel), istasyon_(std::move(istasyon)) {
    setObjectName(model_ == 1 ? QStringLiteral("egs_kapiayarform")
                  : model_ == 2 ? QStringLiteral("mw_kapiayarform")
                                : QStringLiteral("kapiayarform"));
    setWindowTitle(QStringLiteral("Kapı / Cihaz Ayarları"));
    resize(model_ == 0 ? 1000 : 640, 420);
    soru_ = [this](const QString &b, const QString &m, QMessageBox::StandardButtons d) {
        return QMessageBox::warning(this, b, m, d);
    };
    mesaj_ = [this](const QString &b, const QString &m) { QMessageBox::warning(this, b, m); };
    diyalogAc_ = [](Tyenicihazform &f) { return f.exec(); };

    veri_ = new IzgaraModeli<CihazSatiri>(sutunlar(model_, &gruplar_), this);
    connect(veri_, &IzgaraModeliTemel::reddedildi, this, [this](const QString &m) { mesaj_(QString(), m); });
    izgara_ = new QTableView(this);
    izgara_->setObjectName(QStringLiteral("cihazIzgarasi"));
    izgara_->setModel(veri_);
    izgara_->setItemDelegate(new SecenekTemsilcisi(izgara_));
    izgara_->setSelectionBehavior(QAbstractItemView::SelectRows);
    izgara_->setSelectionMode(QAbstractItemView::SingleSelection);
    izgara_->verticalHeader()->hide();
    izgara_->horizontalHeader()->setStretchLastSection(true);
    if (model_ == 2) {
        izgara_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        connect(izgara_, &QTableView::doubleClicked, this, [this] { mwDiyalog(false); });
    } else {
        izgara_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    }

    gezgin_ = gezginKur(this);
    connect(gezgin_.yeni, &QAction::triggered, this, &Tkapiayarform::yeniKayit);
    connect(gezgin_.sil, &QAction::triggered, this, &Tkapiayarform::sil);
    connect(gezgin_.duzenle, &QAction::triggered, this, &Tkapiayarform::duzenle);
    connect(gezgin_.kaydet, &QAction::triggered, this, &Tkapiayarform::kaydet);
    connect(gezgin_.iptal, &QAction::triggered, this, &Tkapiayarform::iptal);
    connect(gezgin_.yenile, &QAction::triggered, this, &Tkapiayarform::yenile);

    const QString dugmeMetni = model_ == 1   ? QStringLiteral("Otomatik Adresle")
                               : model_ == 2 ? QStringLiteral("Güncelle")
                                             : QStringLiteral("Bağlan");
    istasyonDugmesi_ = new QPushButton(dugmeMetni, this);
    istasyonDugmesi_->setEnabled(model_ == 1   ? bool(istasyon_.otomatikAdresle)
                                 : model_ == 2 ? bool(istasyon_.guncelle)
                                               : bool(istasyon_.baglan));
    if (!istasyonDugmesi_->isEnabled())
        istasyonDugmesi_->setToolTip(QStringLiteral("Yalnız cihaz istasyonu olan bilgisayarda kullanılır."));
    connect(istasyonDugmesi_, &QPushButton::clicked, this, &Tkapiayarform::istasyonDugmesiTiklandi);
    gruplarDugmesi_ = new QPushButton(QStringLiteral("Kapı Grupları"), this);
    connect(gruplarDugmesi_, &QPushButton::clicked, this, &Tkapiayarform::gruplariAc);
    auto *kapat = new QPushButton(QStringLiteral("Kapat"), this);
    connect(kapat, &QPushButton::clicked, this, &QDialog::close);
    durum_ = new QLabel(this);

    auto *alt = new QHBoxLayout;
    alt->addWidget(istasyonDugmesi_);
    alt->addWidget(gruplarDugmesi_);
    alt->addWidget(durum_, 1);
    alt->addWidget(kapat);
    auto *ana = new QVBoxLayout(this);
    ana->addWidget(gezgin_.cubuk);
    ana->addWidget(izgara_, 1);
    ana->addLayout(alt);

    gruplariYukle();
    yukle();
}

void Tkapiayarform::gruplariYukle() {
    auto g = depo_.kapiGruplari();
    if (!g) {
        mesaj_(QString(), g.hata());
        return;
    }
    grupSatirlari_ = *g;
    gruplar_.clear();
    for (const KapiGrubu &k : grupSatirlari_) gruplar_.push_back({int(k.id), k.kapiAdi});
    izgara_->viewport()->update();
}

bool Tkapiayarform::yukle() {
    auto l = depo_.cihazlar();
    if (!l) {
        mesaj_(QString(), l.hata());
        return false;
    }
    veri_->yukle(std::move(*l));
    izgara_->resizeColumnsToContents();
    if (veri_->rowCount() > 0) izgara_->selectRow(0);
    return true;
}

int Tkapiayarform::seciliSatir() const {
    const QModelIndex i = izgara_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void Tkapiayarform::yeniKayit() {
    if (model_ == 2) {
        mwDiyalog(true);
        return;
    }
    // The lowest number no device has: saved rows (another desk may have added
    // some) and rows typed here but not yet saved.
    auto kayitli = depo_.cihazlar();
    if (!kayitli) {
        mesaj_(QString(), kayitli.hata());
        return;
    }
    std::set<int> kullanilan;
    for (const CihazSatiri &c : *kayitli) kullanilan.insert(c.cihazno);
    for (const CihazSatiri &c : veri_->satirlar()) kullanilan.insert(c.cihazno);
    int no = 1;
    while (kullanilan.count(no)) ++no;
    CihazSatiri c;
    c.cihazno = no;
    c.cihazadi = QStringLiteral("Cihaz") + QString::number(no);
    if (model_ == 1) c.cihazadres = no <= 255 ? no : 0;
    const int r = veri_->ekle(c);
    izgara_->selectRow(r);
    izgara_->setCurrentIndex(veri_->index(r, 1));   // the name, ready to type
}

void Tkapiayarform::sil() {
    const int r = seciliSatir();
    if (r < 0) return;
    const CihazSatiri c = veri_->satir(r);
    if (soru_(QString(), QStringLiteral("Bu cihazı silmek istediğinizden emin misiniz? "),
              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    if (c.id == 0) {   // typed, never saved
        veri_->cikar(r);
        return;
    }
    const Sonuc<> s = depo_.cihazSil(c.id);
    if (!s) {
        mesaj_(QString(), s.hata());
        return;
    }
    veri_->cikar(r);
    if (model_ == 0 && istasyon_.cihazSilindi) istasyon_.cihazSilindi(c.cihazno);
    // MW: polling restarts with the list as it is now (the waits stop first).
    if (model_ == 2) mwGuncelle();
}

void Tkapiayarform::duzenle() {
    if (model_ == 2) {
        mwDiyalog(false);
        return;
    }
    const QModelIndex i = izgara_->currentIndex();
    if (i.isValid()) izgara_->edit(i);
}

bool Tkapiayarform::kaydet() {
    // An open cell editor hands its value over first (its focus-out commits it).
    izgara_->setFocus();
    QStringList hatalar;
    bool kaydedilen = false;
    for (int r = 0; r < veri_->rowCount(); ++r) {
        if (!veri_->degisti(r)) continue;
        const Sonuc<> s = depo_.cihazKaydet(veri_->satir(r));
        if (s) {
            veri_->kaydedildi(r);
            kaydedilen = true;
            if (model_ == 0 && veri_->satir(r).id == 0 && istasyon_.cihazEklendi)
                istasyon_.cihazEklendi(veri_->satir(r).cihazno);
        } else {
            hatalar << s.hata();
        }
    }
    if (!hatalar.isEmpty()) {
        // The refused rows stay as typed so nothing is lost.
        mesaj_(QString(), hatalar.join(QLatin1Char('\n')));
        return false;
    }
    yukle();
    if (kaydedilen && model_ == 2) mwGuncelle();
    return true;
}

void Tkapiayarform::iptal() {
    if (!veri_->degisiklikVar()) return;
    yukle();
}

void Tkapiayarform::yenile() {
    if (!degisiklikleriSor()) return;
    gruplariYukle();
    yukle();
}

// Unsaved edits: save, drop or stay. false = stay.
bool Tkapiayarform::degisiklikleriSor() {
    if (!veri_->degisiklikVar()) return true;
    const auto c = soru_(QString(), QStringLiteral("Kaydedilmemiş değişiklikler var. Kaydedilsin mi?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (c == QMessageBox::Yes) return kaydet();
    return c == QMessageBox::No;
}

void Tkapiayarform::mwGuncelle() {
    if (!istasyon_.guncelle) return;
    const Sonuc<> s = istasyon_.guncelle();
    if (!s) mesaj_(QString(), s.hata());
}

void Tkapiayarform::mwDiyalog(bool yeni) {
    // A check box ticked but not saved is saved first, so the dialog starts from the stored row.
    if (veri_->degisiklikVar() && !degisiklikleriSor()) return;
    CihazSatiri c;
    std::optional<int> eski;
    if (yeni) {
        auto n = depo_.yeniMwNumarasi();
        if (!n) {
            mesaj_(QString(), n.hata());
            return;
        }
        c.cihazno = *n;
    } else {
        const int r = seciliSatir();
        if (r < 0) return;
        c = veri_->satir(r);
        eski = c.cihazno;
    }
    Tyenicihazform f(yeni, c, grupSatirlari_, this);
    for (;;) {
        if (diyalogAc_(f) != QDialog::Accepted) return;   // "İptal": nothing changes
        const auto s = f.satir();
        if (!s) return;   // empty number: the row is cancelled
        const Sonuc<> k = depo_.mwCihazKaydet(*s, eski);
        if (k) break;
        // Refused (number in use or out of range): the dialog comes back with what was typed.
        mesaj_(QString(), k.hata());
    }
    const int no = f.satir()->cihazno;
    yukle();
    for (int r = 0; r < veri_->rowCount(); ++r)
        if (veri_->satir(r).cihazno == no) izgara_->selectRow(r);
    mwGuncelle();
}

void Tkapiayarform::istasyonDugmesiTiklandi() {
    if (model_ == 0) {
        const int r = seciliSatir();
        if (r < 0 || !istasyon_.baglan) return;
        if (veri_->degisti(r) && !degisiklikleriSor()) return;
        const Sonuc<> s = istasyon_.baglan(veri_->satir(r).cihazno);
        if (!s) mesaj_(QString(), s.hata());
        else durum_->setText(QStringLiteral("%1 ile bağlantı kuruluyor...").arg(veri_->satir(r).cihazadi));
        return;
    }
    if (model_ == 2) {
        mwGuncelle();
        return;
    }
    if (!istasyon_.otomatikAdresle) return;
    if (soru_(QStringLiteral("UYARI"), QStringLiteral("Cihazları otomatik olarak adreslemek istediğinizden eminmisiniz?"),
              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    if (veri_->degisiklikVar() && !degisiklikleriSor()) return;
    const Sonuc<> s = istasyon_.otomatikAdresle();
    if (!s) {
        mesaj_(QStringLiteral("UYARI"), s.hata());
        return;
    }
    istasyonDugmesi_->setEnabled(false);
    durum_->setText(QStringLiteral("Cihazlar adresleniyor"));
}

void Tkapiayarform::adreslemeBitti(int bulunan) {
    if (model_ != 1) return;
    istasyonDugmesi_->setEnabled(bool(istasyon_.otomatikAdresle));
    durum_->clear();
    if (bulunan == 0) {
        mesaj_(QStringLiteral("UYARI"),
               QStringLiteral("Otomatik adreslemede hiç cihaz bulunamadı; cihaz listesi değiştirilmedi."));
        return;
    }
    mesaj_(QStringLiteral("UYARI"),
           QStringLiteral("Otomatik Adresleme sonucunda %1 adet cihaz bulunmuştur. ").arg(bulunan));
    yukle();
}

void Tkapiayarform::durumDegisti(int cihazno, int durum) {
    // Shown at once unless the operator is editing; "Yenile" shows it then.
    if (model_ != 0 || veri_->degisiklikVar()) return;
    std::vector<CihazSatiri> l = veri_->satirlar();
    for (CihazSatiri &c : l) {
        if (c.cihazno != cihazno) continue;
        c.durum = durum;
        const int secili = seciliSatir();
        veri_->yukle(std::move(l));
        if (secili >= 0) izgara_->selectRow(secili);
        return;
    }
}

void Tkapiayarform::gruplariAc() {
    if (kapiGruplariAc_) kapiGruplariAc_();
    gruplariYukle();
    // Group names may have changed: the grid shows them again.
    veri_->dataChanged(veri_->index(0, 0), veri_->index(std::max(0, veri_->rowCount() - 1), veri_->columnCount() - 1));
}

void Tkapiayarform::closeEvent(QCloseEvent *e) {
    if (!birakilabilir()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void Tkapiayarform::reject() {
    if (!birakilabilir()) return;
    QDialog::reject();
}

bool Tkapiayarform::birakilabilir() {
    if (!degisiklikleriSor()) return false;
    // Saved or dropped: the question is not asked a second time while closing.
    veri_->yukle(std::vector<CihazSatiri>(veri_->satirlar()));
    return true;
}

} // namespace velkora
