/*
 * Lets an operator edit the areas one visit may enter: a grid of saved areas beside an editor for
 * a single area. The grid's current row fills the editor; saving and deleting go through the
 * store, which answers with the visit's new total, and the grid is then read again. The visit
 * number has to be set with setZiyaret before areas are loaded or saved. While dolduruluyor_ is
 * set, changes to the boxes come from code and do not count as edits; alanDegisti_ remembers that
 * the editor holds something unsaved.
 */
#include "desk/ui/visitors/ZiyaretAlanlariGrubu.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace velkora::desk {

ZiyaretAlanlariGrubu::ZiyaretAlanlariGrubu(ZiyaretOrtami &ortam, QWidget *ebeveyn)
    : QGroupBox(QStringLiteral("Girişe izin verilen alanlar "), ebeveyn), ortam_(ortam) {
    auto *ag = new QVBoxLayout(this);
    auto *anav = new QHBoxLayout;
    // These texts also form the object names, "alan/" plus the text, by which buton() finds a
    // button for the connections below. Changing a text here without changing it there makes
    // buton() return null and leaves that button without an action.
    for (const char *b : {"Ekle", "Sil", "Düzenle", "Kaydet", "Vazgeç", "Yenile"}) {
        auto *p = new QPushButton(QString::fromUtf8(b), this);
        // Inside a dialog a push button is an auto default one, so Enter in an edit box could
        // press it.
        p->setAutoDefault(false);
        p->setObjectName(QStringLiteral("alan/") + p->text());
        alanButonlari_.append(p);
        anav->addWidget(p);
    }
    anav->addStretch();
    ag->addLayout(anav);
    auto *ai = new QHBoxLayout;
    alanlar_ = new QTableWidget(this);
    alanlar_->setObjectName(QStringLiteral("alanlar"));
    saltOkunurIzgara(alanlar_, {QStringLiteral("Giriş Alanları"), QStringLiteral("Süre"), QStringLiteral("Ücret")});
    alanlar_->setColumnWidth(0, 200);
    auto *izgaraKutusu = new QVBoxLayout;
    izgaraKutusu->addWidget(alanlar_);
    alanToplam_ = new QLabel(this);
    alanToplam_->setObjectName(QStringLiteral("alanToplam"));
    izgaraKutusu->addWidget(alanToplam_);
    ai->addLayout(izgaraKutusu, 3);
    auto *af = new QFormLayout;
    alan_ = new QComboBox(this);
    alan_->setObjectName(QStringLiteral("Giriş Alanı"));
    af->addRow(QStringLiteral("Giriş Alanı"), alan_);
    alanTarih_ = new QDateEdit(this);
    alanTarih_->setCalendarPopup(true);
    alanTarih_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    af->addRow(QStringLiteral("Tarih"), alanTarih_);
    sureSecim_ = new QComboBox(this);
    // The position of an item is what secimSuresi() turns into a duration, so the list must keep
    // the order sureSecenekleri() gives.
    sureSecim_->addItems(sureSecenekleri());
    af->addRow(QString(), sureSecim_);
    sure_ = new QTimeEdit(this);
    sure_->setObjectName(QStringLiteral("İçeride Kalma Süresi"));
    sure_->setDisplayFormat(QStringLiteral("HH:mm"));
    af->addRow(QStringLiteral("İçeride Kalma Süresi"), sure_);
    ucret_ = new QLabel(this);
    ucret_->setObjectName(QStringLiteral("Ücreti"));
    af->addRow(QStringLiteral("Ücreti"), ucret_);
    ai->addLayout(af, 2);
    ag->addLayout(ai);

    // The signal also comes for a move between cells of one row; reloading the editor then would
    // throw away what was typed.
    connect(alanlar_, &QTableWidget::currentCellChanged, this, [this](int r, int, int onceki) {
        if (r != onceki && !dolduruluyor_) alanSecildi();
    });
    connect(alan_, &QComboBox::currentIndexChanged, this, [this] {
        alanDuzenlendi();
        UcretHesapla();
    });
    connect(alanTarih_, &QDateEdit::dateChanged, this, &ZiyaretAlanlariGrubu::alanDuzenlendi);
    // The signal activated comes only from the operator's own choice, so putting the box back to
    // its first item in alanSecildi() or alanEkle() does not run sureSecildi().
    connect(sureSecim_, &QComboBox::activated, this, &ZiyaretAlanlariGrubu::sureSecildi);
    connect(sure_, &QTimeEdit::timeChanged, this, [this] {
        alanDuzenlendi();
        UcretHesapla();
    });
    connect(buton(QStringLiteral("alan/Ekle")), &QPushButton::clicked, this, &ZiyaretAlanlariGrubu::alanEkle);
    connect(buton(QStringLiteral("alan/Sil")), &QPushButton::clicked, this, &ZiyaretAlanlariGrubu::alanSil);
    connect(buton(QStringLiteral("alan/Düzenle")), &QPushButton::clicked, this, [this] { alan_->setFocus(); });
    connect(buton(QStringLiteral("alan/Kaydet")), &QPushButton::clicked, this, [this] { alanKaydet(); });
    connect(buton(QStringLiteral("alan/Vazgeç")), &QPushButton::clicked, this, &ZiyaretAlanlariGrubu::alanSecildi);
    connect(buton(QStringLiteral("alan/Yenile")), &QPushButton::clicked, this, &ZiyaretAlanlariGrubu::alanlariYukle);

    // The areas dataset: the door groups with their hourly price. Filling the
    // list is no edit (closing a saved visit must not ask about an area).
    const auto k = ortam_.depo.kapiGruplari();
    if (k) kapilar_ = *k;
    // Adding the first item to an empty combo box selects it and sends currentIndexChanged, so the
    // flag must be set before the loop and stay set until the index is back at -1.
    dolduruluyor_ = true;
    for (const KapiGrubu &g : kapilar_) alan_->addItem(g.kapi_adi, g.id);
    alan_->setCurrentIndex(-1);
    ucret_->setText(Para().tamMetin());
    dolduruluyor_ = false;
}

QPushButton *ZiyaretAlanlariGrubu::buton(const QString &ad) const {
    for (QPushButton *p : alanButonlari_)
        if (p->objectName() == ad) return p;
    return nullptr;
}

bool ZiyaretAlanlariGrubu::alanSecili() const { return alan_->currentIndex() >= 0; }

void ZiyaretAlanlariGrubu::uyar(const QString &metin) { ortam_.mesaj(window(), window()->windowTitle(), metin); }

void ZiyaretAlanlariGrubu::alanDuzenlendi() {
    if (!dolduruluyor_) alanDegisti_ = true;
}

void ZiyaretAlanlariGrubu::bugunuGoster() {
    dolduruluyor_ = true;
    alanTarih_->setDate(ortam_.saat().date());
    dolduruluyor_ = false;
}

// Reads the visit's areas again and rebuilds the grid and the total line. If the read fails, the
// old list and grid stay as they were.
void ZiyaretAlanlariGrubu::alanlariYukle() {
    const auto l = ortam_.depo.alanlar(ziyaretId_);
    if (!l) {
        uyar(l.hata());
        return;
    }
    alanListesi_ = *l;
    dolduruluyor_ = true;
    alanlar_->setRowCount(int(alanListesi_.size()));
    Para toplam;
    for (int i = 0; i < alanListesi_.size(); ++i) {
        const ZiyaretAlani &a = alanListesi_[i];
        alanlar_->setItem(i, 0, hucre(a.alanAdi, a.id));
        alanlar_->setItem(i, 1, hucre(a.sure.toString(QStringLiteral("HH:mm"))));
        auto *u = hucre(a.ucret.tamMetin());
        u->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        alanlar_->setItem(i, 2, u);
        toplam += a.ucret;
    }
    dolduruluyor_ = false;
    alanToplam_->setText(QStringLiteral("%1 alan — toplam ücret %2").arg(alanListesi_.size()).arg(toplam.tamMetin()));
    // With the flag cleared, selecting row 0 may already fill the editor through
    // currentCellChanged. The direct call after it covers the cases without that signal: row 0 was
    // current before, or the list is empty.
    if (!alanListesi_.isEmpty()) alanlar_->selectRow(0);
    alanSecildi();
}

void ZiyaretAlanlariGrubu::alanSecildi() {
    const int r = alanlar_->currentRow();
    dolduruluyor_ = true;
    if (r >= 0 && r < alanListesi_.size()) {
        const ZiyaretAlani &a = alanListesi_[r];
        alanId_ = a.id;
        // findData gives -1 when the area's door group is not in the list, which leaves the box
        // with nothing chosen.
        alan_->setCurrentIndex(alan_->findData(a.Alan_ID));
        alanTarih_->setDate(a.tarih.isValid() ? a.tarih : ortam_.saat().date());
        sure_->setTime(a.sure);
        ucret_->setText(a.ucret.tamMetin());
    } else {
        alanId_ = 0;
        alan_->setCurrentIndex(-1);
        sure_->setTime(QTime(0, 0));
        ucret_->setText(Para().tamMetin());
    }
    // A saved area keeps its duration but not the choice it came from, so the editor goes back to
    // manual entry with the time box open.
    sureSecim_->setCurrentIndex(0);
    sure_->setEnabled(true);
    dolduruluyor_ = false;
    alanDegisti_ = false;
}

// Empties the editor for a new area; alanId_ 0 makes the store insert a row. Clearing the
// selection does not move the grid's current row, so "Vazgeç" brings that row back into the
// editor.
void ZiyaretAlanlariGrubu::alanEkle() {
    alanlar_->clearSelection();
    dolduruluyor_ = true;
    alanId_ = 0;
    alan_->setCurrentIndex(-1);
    alanTarih_->setDate(ortam_.saat().date());
    sure_->setTime(QTime(0, 0));
    sureSecim_->setCurrentIndex(0);
    sure_->setEnabled(true);
    ucret_->setText(Para().tamMetin());
    dolduruluyor_ = false;
    alanDegisti_ = true;
    alan_->setFocus();
}

// A fixed duration fills the time box and locks it; manual entry unlocks it and keeps the time.
// The edit mark and the fee are set here as well, because timeChanged does not come when the box
// already held that time.
void ZiyaretAlanlariGrubu::sureSecildi(int secim) {
    const auto s = secimSuresi(secim);
    sure_->setEnabled(!s);
    if (s) {
        sure_->setTime(*s);
        alanDegisti_ = true;
        UcretHesapla();
    }
}

// Shows a preview of the fee. It is skipped while code fills the editor, so a saved area shows its
// stored fee and not one worked out from today's price.
void ZiyaretAlanlariGrubu::UcretHesapla() {
    if (dolduruluyor_) return;
    const int id = alan_->currentData().toInt();
    Para saatlik;
    for (const KapiGrubu &g : kapilar_)
        if (g.id == id) saatlik = g.ucret;
    // The qualifier is needed because the member function hides the free function of the same
    // name. At 10 an hour, 01:30 shows 15.
    ucret_->setText(desk::UcretHesapla(saatlik, sure_->time()).tamMetin());
}

// The fee is not passed on, since the store works it out itself. On failure the editor and its
// unsaved mark stay, so the operator can correct the input and try again.
bool ZiyaretAlanlariGrubu::alanKaydet() {
    if (alan_->currentIndex() < 0) {
        uyar(QStringLiteral("Giriş Alanı seçiniz."));
        return false;
    }
    ZiyaretAlani a;
    a.id = alanId_;
    a.ziyaret_id = ziyaretId_;
    a.Alan_ID = alan_->currentData().toInt();
    a.tarih = alanTarih_->date();
    a.sure = sure_->time();
    const Sonuc<Para> s = ortam_.depo.alanKaydet(a);
    if (!s) {
        uyar(s.hata());
        return false;
    }
    // `ToplamUcretiHesapla`: the store wrote the visit's new total.
    emit toplamDegisti(*s);
    alanDegisti_ = false;
    alanlariYukle();
    return true;
}

void ZiyaretAlanlariGrubu::alanSil() {
    const int r = alanlar_->currentRow();
    if (r < 0 || r >= alanListesi_.size()) return;
    if (!ortam_.soru(window(), QStringLiteral("Bu giriş alanını silmek istediğinizden emin misiniz? "))) return;
    const Sonuc<Para> s = ortam_.depo.alanSil(alanListesi_[r].id);
    if (!s) {
        uyar(s.hata());
        return;
    }
    emit toplamDegisti(*s);
    alanlariYukle();
}

} // namespace velkora::desk
