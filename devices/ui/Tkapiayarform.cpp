/*
 * Shows the devices in one of three grids chosen by model_: 1 for EGS, 2 for MW, otherwise the ZK
 * one. ZK and EGS rows are edited in the cells and saved by the base class through satirKaydet; MW
 * rows are added and changed in a dialog that writes to the store directly. The functions in
 * istasyon_ connect the window to the device station, and an empty one is skipped. Results come
 * back through adreslemeBitti and durumDegisti. Door groups are loaded before the rows because the
 * group column takes its texts from them.
 */
#include "devices/ui/Tkapiayarform.h"

#include "devices/ui/Tyenicihazform.h"

#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <set>

namespace velkora {

namespace {

// The columns get pointers to these lists, so they must live as long as any window; being at
// namespace scope ensures that.
const Secenekler kBaglantiTipleri = {{1, QStringLiteral("Ethernet")}, {2, QStringLiteral("Comm Port")}};
const Secenekler kPortlar = {{1, QStringLiteral("Com1")},
                             {2, QStringLiteral("Com2")},
                             {3, QStringLiteral("Com3")},
                             {4, QStringLiteral("Com4")}};
// The row holds the code on the left, not the speed: 3 is shown as 38400.
const Secenekler kBaudlar = {{1, QStringLiteral("9600")},
                             {2, QStringLiteral("19200")},
                             {3, QStringLiteral("38400")},
                             {4, QStringLiteral("57600")},
                             {5, QStringLiteral("115200")}};
const Secenekler kYonler = {{1, QStringLiteral("Giriş")}, {2, QStringLiteral("Çıkış")}};
const Secenekler kDurumlar = {{1, QStringLiteral("Bağlantı Kuruldu")}, {2, QStringLiteral("Bağlantı Kurulamadı")}};

using S = Sutun<CihazSatiri>;
using Red = std::optional<QString>;

// An integer cell within [alt, ust]; the refusal names the column.
std::function<Red(CihazSatiri &, const QVariant &)> tamsayi(int CihazSatiri::*alan, int alt, int ust, const QString &ad) {
    // Captures by value, because the returned function is called long after the parameters of
    // tamsayi are gone.
    return [=](CihazSatiri &c, const QVariant &v) -> Red {
        bool tamam = false;
        const int n = v.toString().trimmed().toInt(&tamam);
        // Both limits are allowed: with 1 and 255, the entries 0 and 256 are refused and the row
        // keeps its old value.
        if (!tamam || n < alt || n > ust)
            return QStringLiteral("%1 %2 ile %3 arasında bir sayı olmalıdır.").arg(ad).arg(alt).arg(ust);
        c.*alan = n;
        return std::nullopt;
    };
}

// Writes the chosen code without a range check; a value that does not convert to an integer
// becomes 0.
std::function<Red(CihazSatiri &, const QVariant &)> secim(int CihazSatiri::*alan) {
    return [=](CihazSatiri &c, const QVariant &v) -> Red {
        c.*alan = v.toInt();
        return std::nullopt;
    };
}

Red adYaz(CihazSatiri &c, const QVariant &v) {
    const QString ad = v.toString().trimmed();
    // Checked after trimming; an empty name is accepted.
    if (ad.size() > 50) return QStringLiteral("Cihaz adı en çok 50 karakter olabilir.");
    c.cihazadi = ad;
    return std::nullopt;
}

S aktifSutunu() {
    return {QStringLiteral("Aktif"), [](const CihazSatiri &c) { return QVariant(c.aktif); }, secim(&CihazSatiri::aktif),
            true};
}
// There is no writer because the number is not typed in the grid: yeniKayit proposes it, and for
// MW the dialog sets it.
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
// `gruplar` points at the window's own list, which gruplariYukle refills in place, so the columns
// need not be rebuilt when groups change.
S grupSutunu(const Secenekler *gruplar, bool duzenlenir) {
    return {QStringLiteral("Kapı Grubu"), [](const CihazSatiri &c) { return QVariant(c.kapiGrubu); },
            duzenlenir ? secim(&CihazSatiri::kapiGrubu) : nullptr, false, gruplar};
}

// The order matters outside this function: yeniKayit relies on the name being column 1 in the EGS
// and ZK layouts.
std::vector<S> sutunlar(int model, const Secenekler *gruplar) {
    if (model == 1)
        return {noSutunu(QStringLiteral("Cihaz No")),
                adSutunu(true),
                {QStringLiteral("Cihaz Adresi"), [](const CihazSatiri &c) { return QVariant(c.cihazadres); },
                 tamsayi(&CihazSatiri::cihazadres, 0, 255, QStringLiteral("Cihaz adresi"))},
                yonSutunu(QStringLiteral("Gir/Çık Dur."), true),
                grupSutunu(gruplar, true)};
    // Only "Aktif" has a writer here, so the other MW values can change through the dialog alone.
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
            {QStringLiteral("Port"), [](const CihazSatiri &c) { return QVariant(c.portno); }, secim(&CihazSatiri::portno),
             false, &kPortlar},
            {QStringLiteral("Baudrate"), [](const CihazSatiri &c) { return QVariant(c.baudrate); },
             secim(&CihazSatiri::baudrate), false, &kBaudlar},
            {QStringLiteral("IP Adres"), [](const CihazSatiri &c) { return QVariant(c.ipadres); },
             [](CihazSatiri &c, const QVariant &v) -> Red {
                 const QString a = v.toString().trimmed();
                 // Empty text is allowed and clears the address; anything else must parse as an IP
                 // address, and QHostAddress takes IPv6 as well as IPv4.
                 if (!a.isEmpty() && QHostAddress(a).isNull())
                     return QStringLiteral("\"%1\" geçerli bir IP adresi değil.").arg(a);
                 c.ipadres = a;
                 return std::nullopt;
             }},
            yonSutunu(QStringLiteral("Gir/Çık Durum"), true),
            {QStringLiteral("IP Port"), [](const CihazSatiri &c) { return QVariant(c.ipport); },
             tamsayi(&CihazSatiri::ipport, 1, 65535, QStringLiteral("IP port"))},
            grupSutunu(gruplar, true),
            {QStringLiteral("Durum"), [](const CihazSatiri &c) { return QVariant(c.durum); }, nullptr, false, &kDurumlar}};
}

} // namespace

// Virtual calls made in here, such as listele through yukle, stop at this class, so an override in
// a subclass would not take part in the first load.
Tkapiayarform::Tkapiayarform(KapiCihazDeposu &depo, int cihazmodel, Istasyon istasyon, QWidget *ebeveyn)
    : IzgaraPenceresi(ebeveyn), depo_(depo), model_(cihazmodel), istasyon_(std::move(istasyon)) {
    setObjectName(model_ == 1   ? QStringLiteral("egs_kapiayarform")
                  : model_ == 2 ? QStringLiteral("mw_kapiayarform")
                                : QStringLiteral("kapiayarform"));
    setWindowTitle(QStringLiteral("Kapı / Cihaz Ayarları"));
    resize(model_ == 0 ? 1000 : 640, 420);
    diyalogAc_ = [](Tyenicihazform &f) { return f.exec(); };

    // gruplar_ is still empty at this point; only its address is needed.
    izgaraKur(sutunlar(model_, &gruplar_), QStringLiteral("cihazIzgarasi"));
    if (model_ == 2) {
        // MW rows change through their dialog only.
        izgara_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        connect(izgara_, &QTableView::doubleClicked, this, [this] { mwDiyalog(false); });
    }

    const QString dugmeMetni = model_ == 1   ? QStringLiteral("Otomatik Adresle")
                               : model_ == 2 ? QStringLiteral("Güncelle")
                                             : QStringLiteral("Bağlan");
    istasyonDugmesi_ = new QPushButton(dugmeMetni, this);
    // The button depends on whether the family's station function was supplied, so a desk without
    // a station sees it greyed out with the tooltip.
    istasyonDugmesi_->setEnabled(model_ == 1   ? bool(istasyon_.otomatikAdresle)
                                 : model_ == 2 ? bool(istasyon_.guncelle)
                                               : bool(istasyon_.baglan));
    if (!istasyonDugmesi_->isEnabled())
        istasyonDugmesi_->setToolTip(QStringLiteral("Yalnız cihaz istasyonu olan bilgisayarda kullanılır."));
    connect(istasyonDugmesi_, &QPushButton::clicked, this, &Tkapiayarform::istasyonDugmesiTiklandi);
    gruplarDugmesi_ = new QPushButton(QStringLiteral("Kapı Grupları"), this);
    connect(gruplarDugmesi_, &QPushButton::clicked, this, &Tkapiayarform::gruplariAc);
    durum_ = new QLabel(this);

    auto *alt = new QHBoxLayout;
    alt->addWidget(istasyonDugmesi_);
    alt->addWidget(gruplarDugmesi_);
    alt->addWidget(durum_, 1);
    duzeniKur(alt);

    // Needs the grid, whose viewport it repaints, so it cannot move above izgaraKur.
    gruplariYukle();
    yukle();
}

// If the read fails the old groups stay, so the grid keeps showing the names it had.
void Tkapiayarform::gruplariYukle() {
    auto g = depo_.kapiGruplari();
    if (!g) {
        mesaj_(QString(), g.hata());
        return;
    }
    // Two forms of the same list are kept: whole rows for the MW dialog, and pairs of id and name
    // for the grid column.
    grupSatirlari_ = *g;
    gruplar_.clear();
    for (const KapiGrubu &k : grupSatirlari_) gruplar_.push_back({int(k.id), k.kapiAdi});
    // The model is not told that the names changed, so the visible cells are repainted by hand.
    izgara_->viewport()->update();
}

void Tkapiayarform::yeniKayit() {
    if (model_ == 2) {
        mwDiyalog(true);
        return;
    }
    // The lowest number no device has: saved rows (another desk may have added
    // some) and rows typed here but not yet saved.
    auto kayitli = depo_.cihazlar();
    // Without the stored numbers a free one cannot be told, so no row is added.
    if (!kayitli) {
        mesaj_(QString(), kayitli.hata());
        return;
    }
    std::set<int> kullanilan;
    for (const CihazSatiri &c : *kayitli) kullanilan.insert(c.cihazno);
    for (const CihazSatiri &c : veri_->satirlar()) kullanilan.insert(c.cihazno);
    // Numbering starts at 1 and fills gaps: with 1, 2 and 4 stored and 3 typed but unsaved, the
    // result is 5; with only 1 and 3 in use it is 2.
    int no = 1;
    while (kullanilan.count(no)) ++no;
    CihazSatiri c;
    c.cihazno = no;
    c.cihazadi = QStringLiteral("Cihaz") + QString::number(no);
    // An EGS address follows the device number while it fits the column's range: 255 gives 255,
    // 256 gives 0.
    if (model_ == 1) c.cihazadres = no <= 255 ? no : 0;
    const int r = veri_->ekle(c);
    izgara_->selectRow(r);
    izgara_->setCurrentIndex(veri_->index(r, 1)); // the name, ready to type
}

QString Tkapiayarform::silmeSorusu(const CihazSatiri &) const {
    return QStringLiteral("Bu cihazı silmek istediğinizden emin misiniz? ");
}

// The base class calls this only after the store has deleted the row, so removing a row that was
// never saved does not reach the station.
void Tkapiayarform::silindi(const CihazSatiri &c) {
    if (model_ == 0 && istasyon_.cihazSilindi) istasyon_.cihazSilindi(c.cihazno);
    // MW: polling restarts with the list as it is now (the waits stop first).
    if (model_ == 2) mwGuncelle();
}

void Tkapiayarform::duzenle() {
    if (model_ == 2) {
        mwDiyalog(false);
        return;
    }
    IzgaraPenceresi::duzenle();
}

Sonuc<> Tkapiayarform::satirKaydet(const CihazSatiri &c) {
    // c is const, so its id is still 0 after a first save; that tells a new device from a changed
    // one. The station hears of it only if the save succeeded.
    Sonuc<> s = depo_.cihazKaydet(c);
    // A new ZK device gets its terminal at the station.
    if (s && model_ == 0 && c.id == 0 && istasyon_.cihazEklendi) istasyon_.cihazEklendi(c.cihazno);
    return s;
}

bool Tkapiayarform::kaydet() {
    const std::optional<int> kaydedilen = degisenleriKaydet();
    // A refusal skips the reload, so the refused rows keep what was typed.
    if (!kaydedilen) return false;
    yukle();
    // Saving with nothing changed gives 0 and leaves the station alone. Unlike in the base class,
    // a failed reload does not turn the result into false, since the rows are already stored.
    if (*kaydedilen > 0 && model_ == 2) mwGuncelle();
    return true;
}

void Tkapiayarform::yenile() {
    if (!degisiklikleriSor()) return;
    // Groups come first, so the reread rows appear with current group names.
    gruplariYukle();
    yukle();
}

void Tkapiayarform::mwGuncelle() {
    // On a desk without a station this is the normal case, so it returns without a message.
    if (!istasyon_.guncelle) return;
    const Sonuc<> s = istasyon_.guncelle();
    if (!s) mesaj_(QString(), s.hata());
}

void Tkapiayarform::mwDiyalog(bool yeni) {
    // A check box ticked but not saved is saved first, so the dialog starts from the stored row.
    if (veri_->degisiklikVar() && !degisiklikleriSor()) return;
    CihazSatiri c;
    // Stays empty for a new device. For an existing one it holds the number before editing, so the
    // store can find the row after renumbering: changing 7 to 12 sends a row with 12 and eski 7.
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
    // Created once, outside the loop, so a refused save reopens the same dialog with its entries.
    Tyenicihazform f(yeni, c, grupSatirlari_, this);
    for (;;) {
        if (diyalogAc_(f) != QDialog::Accepted) return; // "İptal": nothing changes
        const auto s = f.satir();
        if (!s) return; // empty number: the row is cancelled
        const Sonuc<> k = depo_.mwCihazKaydet(*s, eski);
        if (k) break;
        // Refused (number in use or out of range): the dialog comes back with what was typed.
        mesaj_(QString(), k.hata());
    }
    // The loop is left by break only after f.satir() gave a row, so it has a value here.
    const int no = f.satir()->cihazno;
    // The row is looked up by number after the reload, because its place in the list may have
    // changed and a new one had none before.
    yukle();
    for (int r = 0; r < veri_->rowCount(); ++r)
        if (veri_->satir(r).cihazno == no) izgara_->selectRow(r);
    mwGuncelle();
}

void Tkapiayarform::istasyonDugmesiTiklandi() {
    if (model_ == 0) {
        const int r = seciliSatir();
        if (r < 0 || !istasyon_.baglan) return;
        // Only the chosen row matters for connecting; edits in other rows do not raise the
        // question.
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
    // When addressing ends, adreslemeBitti reads the list again, which would replace unsaved
    // edits, so they are settled before it starts.
    if (veri_->degisiklikVar() && !degisiklikleriSor()) return;
    const Sonuc<> s = istasyon_.otomatikAdresle();
    if (!s) {
        mesaj_(QStringLiteral("UYARI"), s.hata());
        return;
    }
    // Stays off until adreslemeBitti, so a second run cannot be started from the button meanwhile.
    // A run that failed to start has already returned and leaves it enabled.
    istasyonDugmesi_->setEnabled(false);
    durum_->setText(QStringLiteral("Cihazlar adresleniyor"));
}

void Tkapiayarform::adreslemeBitti(int bulunan) {
    if (model_ != 1) return;
    // Restored before the count is looked at, so the operator can try again even when no device
    // was found.
    istasyonDugmesi_->setEnabled(bool(istasyon_.otomatikAdresle));
    durum_->clear();
    // With no device found, the grid is not read again.
    if (bulunan == 0) {
        mesaj_(QStringLiteral("UYARI"),
               QStringLiteral("Otomatik adreslemede hiç cihaz bulunamadı; cihaz listesi değiştirilmedi."));
        return;
    }
    mesaj_(QStringLiteral("UYARI"), QStringLiteral("Otomatik Adresleme sonucunda %1 adet cihaz bulunmuştur. ").arg(bulunan));
    yukle();
}

void Tkapiayarform::durumDegisti(int cihazno, int durum) {
    // Shown at once unless the operator is editing; "Yenile" shows it then.
    if (model_ != 0 || veri_->degisiklikVar()) return;
    // Works on a copy of the rows and loads it back whole. The new status is only shown; nothing
    // is written to the store here.
    std::vector<CihazSatiri> l = veri_->satirlar();
    for (CihazSatiri &c : l) {
        if (c.cihazno != cihazno) continue;
        c.durum = durum;
        // Read before the load, which replaces the rows, and selected again afterwards; the
        // position still fits because the copy keeps the order.
        const int secili = seciliSatir();
        veri_->yukle(std::move(l));
        if (secili >= 0) izgara_->selectRow(secili);
        // The loop must end here: l was moved into the model, so going on would walk a vector that
        // has been given away.
        return;
    }
}

// The groups are read as soon as the opener returns, so it must block until its window is closed
// for changes to show. With no opener set, the button just refreshes the names.
void Tkapiayarform::gruplariAc() {
    if (kapiGruplariAc_) kapiGruplariAc_();
    gruplariYukle();
    // Group names may have changed: the grid shows them again.
    veri_->dataChanged(veri_->index(0, 0), veri_->index(std::max(0, veri_->rowCount() - 1), veri_->columnCount() - 1));
}

} // namespace velkora
