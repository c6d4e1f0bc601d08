/*
 * Runs one report at a time in a modal window. goster() checks permission, hazirla() shows the
 * filters that fit the report type and clears the last result, raporCikar() turns the widgets into
 * a RaporFiltresi and starts calistirici_, and sonucGeldi() receives the outcome by signal.
 * Preview and exports read the result from tablo_, while the grid shows the one held by model_. So
 * tablo_ has to be settled before calisiyorGoster() is called, and both are emptied together in
 * sonucuBosalt(). Radio choices and the day count outlive the window in a program-wide store.
 */
#include "reports/ui/TRaporForm.h"

#include "reports/Aktarim.h"
#include "reports/ui/RaporGorunumu.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTreeView>
#include <QVBoxLayout>

namespace velkora::rapor {

namespace {

// Button ids are the positions in the list, and filtre() passes them on as the chosen values, so
// reordering the texts changes what a filter means. The list must not be empty, because button 0
// is checked without a test.
QButtonGroup *radyolar(QGroupBox *kutu, const QStringList &secenekler) {
    auto *g = new QButtonGroup(kutu);
    auto *l = new QVBoxLayout(kutu);
    for (int i = 0; i < secenekler.size(); ++i) {
        auto *r = new QRadioButton(secenekler[i], kutu);
        g->addButton(r, i);
        l->addWidget(r);
    }
    g->button(0)->setChecked(true);
    return g;
}

// Gives the ids of the ticked entries in list order. An empty result means no tick at all, which
// the summary label shows as everything.
QList<int> isaretliler(const QListWidget *l) {
    QList<int> ids;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->checkState() == Qt::Checked) ids << l->item(i)->data(Qt::UserRole).toInt();
    return ids;
}

// Replaces the whole list, so ticks set before are lost and each entry starts unticked, with its
// id kept in UserRole for isaretliler(). The flags leave out selection: only the check box reacts.
void listeDoldur(QListWidget *l, const QList<Secenek> &s) {
    l->clear();
    for (const Secenek &e : s) {
        auto *o = new QListWidgetItem(e.ad, l);
        o->setData(Qt::UserRole, e.id);
        o->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        o->setCheckState(Qt::Unchecked);
    }
}

// "Tümü" while nothing is ticked, else how many are.
void ozetBagla(QListWidget *l, QLabel *ozet, const QString &hepsi) {
    auto guncelle = [l, ozet, hepsi] {
        const qsizetype n = isaretliler(l).size();
        ozet->setText(n ? QStringLiteral("%1 seçili").arg(n) : hepsi);
    };
    QObject::connect(l, &QListWidget::itemChanged, ozet, guncelle);
    // Clearing a list raises a model reset rather than itemChanged, so without this connection the
    // label would keep the old count.
    QObject::connect(l->model(), &QAbstractItemModel::modelReset, ozet, guncelle);
    guncelle();
}

// The radio choices and the day count live as long as the program: a window
// opened again shows the choices of the last one.
struct SonSecimler {
    int izin = 0, yon = 0, odeme = 0, durum = 0;
    QString gun = QStringLiteral("7");
};
// A function-level static is built on first use and shared by the windows that follow.
SonSecimler &sonSecimler() {
    static SonSecimler s;
    return s;
}

} // namespace

TRaporForm::TRaporForm(BaglantiAyarlari ayar, bool raporYetkisi, UyeSecici uyeSecici, QWidget *ebeveyn)
    : QDialog(ebeveyn), ayar_(ayar), yetki_(raporYetkisi), uyeSecici_(std::move(uyeSecici)), calistirici_(ayar) {
    uyari = [this](const QString &baslik, const QString &metin) { uyariGoster(this, baslik, metin); };
    onayla = [this](const QString &soru) { return evetMi(this, QStringLiteral("UYARI"), soru); };
    belgeKlasoru = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Documents"));

    auto *ana = new QHBoxLayout(this);
    auto *sol = new QVBoxLayout;
    ana->addLayout(sol, 0);

    tarihKutusu_ = new QGroupBox(QStringLiteral("Tarih Seçimi"), this);
    auto *tl = new QGridLayout(tarihKutusu_);
    tarihindenEtiket_ = new QLabel(QStringLiteral("    Tarihinden"), tarihKutusu_);
    tarihineEtiket_ = new QLabel(QStringLiteral("    Tarihine"), tarihKutusu_);
    tarihinden_ = new QDateEdit(QDate::currentDate(), tarihKutusu_);
    tarihine_ = new QDateEdit(QDate::currentDate(), tarihKutusu_);
    for (QDateEdit *d : {tarihinden_, tarihine_}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    tl->addWidget(tarihindenEtiket_, 0, 0);
    tl->addWidget(tarihinden_, 0, 1);
    tl->addWidget(tarihineEtiket_, 1, 0);
    tl->addWidget(tarihine_, 1, 1);
    sol->addWidget(tarihKutusu_);

    uyeKutusu_ = new QGroupBox(QStringLiteral("Üye Seçimi"), this);
    auto *ul = new QHBoxLayout(uyeKutusu_);
    tumUyeler_ = new QCheckBox(QStringLiteral("Tüm Üyeler"), uyeKutusu_);
    uyeSecimi_ = new QPushButton(QStringLiteral("Üye Seçimi"), uyeKutusu_);
    ul->addWidget(tumUyeler_);
    ul->addWidget(uyeSecimi_);
    // Ticking all members only greys the button: secim_ stays, filtre() ignores it, and it counts
    // again once the tick is removed.
    connect(tumUyeler_, &QCheckBox::toggled, uyeSecimi_, [this](bool t) { uyeSecimi_->setEnabled(!t); });
    connect(uyeSecimi_, &QPushButton::clicked, this, [this] {
        if (!uyeSecici_) return;
        if (auto s = uyeSecici_(this)) secim_ = *s;
    });
    sol->addWidget(uyeKutusu_);

    kapiKutusu_ = new QGroupBox(QStringLiteral(" Kapı - Cihaz Seçimi "), this);
    auto *kl = new QVBoxLayout(kapiKutusu_);
    kl->addWidget(new QLabel(QStringLiteral("    Listelenecek Kapıları Seçiniz"), kapiKutusu_));
    kapiOzet_ = new QLabel(kapiKutusu_);
    kapilar_ = new QListWidget(kapiKutusu_);
    kl->addWidget(kapiOzet_);
    kl->addWidget(kapilar_);
    cihazEtiket_ = new QLabel(QStringLiteral("    Listelenecek Cihazları Seçiniz"), kapiKutusu_);
    kl->addWidget(cihazEtiket_);
    cihazOzet_ = new QLabel(kapiKutusu_);
    cihazlar_ = new QListWidget(kapiKutusu_);
    kl->addWidget(cihazOzet_);
    kl->addWidget(cihazlar_);
    for (QListWidget *l : {kapilar_, cihazlar_}) l->setMaximumHeight(90);
    ozetBagla(kapilar_, kapiOzet_, QStringLiteral("Tümü"));
    ozetBagla(cihazlar_, cihazOzet_, QStringLiteral("Tümü"));
    sol->addWidget(kapiKutusu_);

    izinKutusu_ = new QGroupBox(QStringLiteral("İzin Durumu "), this);
    izin_ = radyolar(izinKutusu_, {QStringLiteral("Farketmez"), QStringLiteral("Sadece İzin verilenleri göster"),
                                   QStringLiteral("Sadece İzin verilmeyenleri göster")});
    sol->addWidget(izinKutusu_);
    yonKutusu_ = new QGroupBox(QStringLiteral("Giriş / Çıkış Durumu "), this);
    yon_ = radyolar(yonKutusu_, {QStringLiteral("Farketmez"), QStringLiteral("Sadece Girişleri göster"),
                                 QStringLiteral("Sadece Çıkışları göster")});
    sol->addWidget(yonKutusu_);
    odemeKutusu_ = new QGroupBox(QStringLiteral("Ödeme Durumu"), this);
    odeme_ = radyolar(odemeKutusu_, {QStringLiteral("Farketmez"), QStringLiteral("Sadece Kalan Ödemeleri Göster"),
                                     QStringLiteral("Ödemesi Tamamlanmış Olanları Göster")});
    sol->addWidget(odemeKutusu_);
    durumKutusu_ = new QGroupBox(QStringLiteral(" Üyelik Durumu "), this);
    durum_ = radyolar(durumKutusu_,
                      {QStringLiteral("Tümünü Göster"), QStringLiteral("Üyeliği Devam Edenleri Göster"),
                       QStringLiteral("Üyeliği                Gün İçinde Bitecekleri Göster"),
                       QStringLiteral("Üyeliği Bitenleri Göster"), QStringLiteral("Üyeliği Hiç Olmayanları Göster")});
    gun_ = new QLineEdit(QStringLiteral("7"), durumKutusu_);
    // Up to five digits and also an empty field are accepted while typing; filtre() puts 7 in for
    // an empty one.
    gun_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), gun_));
    gun_->setMaximumWidth(50);
    gun_->setEnabled(false);
    durumKutusu_->layout()->addWidget(gun_);
    // Id 2 is the choice with the gap in its text for the day count. idToggled fires for the
    // button going off as well as for the one coming on, so this one handler both enables and
    // disables the field.
    connect(durum_, &QButtonGroup::idToggled, gun_, [this](int id, bool acik) {
        if (id == 2) gun_->setEnabled(acik);
    });
    durumKutusu_->layout()->addWidget(new QLabel(QStringLiteral("    Üyelik Alanları"), durumKutusu_));
    alanOzet_ = new QLabel(durumKutusu_);
    alanlar_ = new QListWidget(durumKutusu_);
    alanlar_->setMaximumHeight(90);
    durumKutusu_->layout()->addWidget(alanOzet_);
    durumKutusu_->layout()->addWidget(alanlar_);
    ozetBagla(alanlar_, alanOzet_, QStringLiteral("Tüm Alanlar"));
    sol->addWidget(durumKutusu_);
    sol->addStretch(1);

    auto *sag = new QVBoxLayout;
    ana->addLayout(sag, 1);
    auto *dugmeler = new QHBoxLayout;
    raporCikar_ = new QPushButton(QStringLiteral("Rapor Çıkar"), this);
    onizleme_ = new QPushButton(QStringLiteral("  Önizleme   "), this);
    excel_ = new QPushButton(QStringLiteral("Excel'e Aktar"), this);
    disa_ = new QPushButton(QStringLiteral("Dışa Aktar"), this);
    iptal_ = new QPushButton(QStringLiteral("İptal"), this);
    kapat_ = new QPushButton(QStringLiteral("Kapat "), this);
    auto *menu = new QMenu(disa_);
    menu->addAction(QStringLiteral("PDF"), this, [this] { disaAktar(AktarimBicimi::Pdf); });
    menu->addAction(QStringLiteral("Web Sayfası (HTML)"), this, [this] { disaAktar(AktarimBicimi::Html); });
    menu->addAction(QStringLiteral("Metin"), this, [this] { disaAktar(AktarimBicimi::Metin); });
    menu->addAction(QStringLiteral("XML"), this, [this] { disaAktar(AktarimBicimi::Xml); });
    menu->addAction(QStringLiteral("CSV"), this, [this] { disaAktar(AktarimBicimi::TurkceCsv); });
    disa_->setMenu(menu);
    for (QPushButton *b : {raporCikar_, onizleme_, excel_, disa_, iptal_, kapat_}) dugmeler->addWidget(b);
    dugmeler->addStretch(1);
    sag->addLayout(dugmeler);
    auto *durumSatiri = new QHBoxLayout;
    asama_ = new QLabel(this);
    ilerleme_ = new QProgressBar(this);
    ilerleme_->setRange(0, 0);
    durumSatiri->addWidget(asama_, 1);
    durumSatiri->addWidget(ilerleme_);
    sag->addLayout(durumSatiri);
    izgara_ = new RaporIzgarasi(this);
    izgara_->setModel(&model_);
    izgara_->setAlternatingRowColors(true);
    izgara_->setUniformRowHeights(true);
    izgara_->header()->setStretchLastSection(false);
    izgara_->setMinimumWidth(750);
    sag->addWidget(izgara_, 1);
    calisiyorGoster(false);

    connect(raporCikar_, &QPushButton::clicked, this, &TRaporForm::raporCikar);
    connect(onizleme_, &QPushButton::clicked, this, &TRaporForm::onizle);
    connect(excel_, &QPushButton::clicked, this, &TRaporForm::excelAktar);
    connect(iptal_, &QPushButton::clicked, &calistirici_, &RaporCalistirici::iptalEt);
    connect(kapat_, &QPushButton::clicked, this, &QDialog::close);
    connect(&calistirici_, &RaporCalistirici::ilerledi, this, [this](const QString &a, int yuzde) {
        if (!ilerlemeBekleniyor_) return; // a late word of a run already answered
        asama_->setText(a);
        // A negative percentage changes only the text and leaves the bar as it is.
        if (yuzde >= 0) {
            ilerleme_->setRange(0, 100);
            ilerleme_->setValue(yuzde);
        }
    });
    connect(&calistirici_, &RaporCalistirici::bitti, this, &TRaporForm::sonucGeldi);
    connect(&calistirici_, &RaporCalistirici::seceneklerHazir, this, &TRaporForm::seceneklerGeldi);
    const SonSecimler &son = sonSecimler();
    // The stored choices are put back before the saving connections are made. The other way round,
    // the first button changed here would call secimleriSakla() and write the field's initial 7
    // over a stored count such as 30. The earlier connection on durum_ is already active, so
    // restoring id 2 also enables the day field.
    for (const auto &[grup, secim] :
         {std::pair{izin_, son.izin}, std::pair{yon_, son.yon}, std::pair{odeme_, son.odeme}, std::pair{durum_, son.durum}})
        if (QAbstractButton *b = grup->button(secim)) b->setChecked(true);
    gun_->setText(son.gun);
    for (QButtonGroup *g : {izin_, yon_, odeme_, durum_})
        connect(g, &QButtonGroup::idToggled, this, [this](int, bool acik) {
            if (acik) secimleriSakla();
        });
    connect(gun_, &QLineEdit::textChanged, this, [this] { secimleriSakla(); });
    resize(1180, 760);
}

TRaporForm::~TRaporForm() {
    // a result of millions of rows goes back to the system with the window
    calistirici_.iptalEt();
    sonucuBosalt();
}

void TRaporForm::secimleriSakla() const {
    SonSecimler &s = sonSecimler();
    s.izin = izin_->checkedId();
    s.yon = yon_->checkedId();
    s.odeme = odeme_->checkedId();
    s.durum = durum_->checkedId();
    s.gun = gun_->text();
}

// Fits the window to one report type and must run before exec(), as goster() does. Hiding a box
// does not reset it: filtre() still reads the ticks and radio choices behind it.
void TRaporForm::hazirla(RaporTuru tur) {
    tur_ = tur;
    setWindowTitle(QStringLiteral("RAPOR : ") + raporAdi(tur));
    const FiltreKullanimi k = filtreKullanimi(tur);
    tarihKutusu_->setVisible(k.tarihAraligi || k.tekTarih);
    tarihindenEtiket_->setText(k.tekTarih ? QStringLiteral("    Tarih") : QStringLiteral("    Tarihinden"));
    tarihineEtiket_->setVisible(!k.tekTarih);
    tarihine_->setVisible(!k.tekTarih);
    // Single-date reports start at today each time, while a range keeps the dates last entered.
    if (k.tekTarih) tarihinden_->setDate(QDate::currentDate());
    kapiKutusu_->setVisible(k.kapilar || k.cihazlar);
    cihazlar_->setVisible(k.cihazlar);
    cihazEtiket_->setVisible(k.cihazlar);
    cihazOzet_->setVisible(k.cihazlar);
    izinKutusu_->setVisible(k.izin);
    yonKutusu_->setVisible(k.yon);
    odemeKutusu_->setVisible(k.odeme);
    durumKutusu_->setVisible(k.uyelikDurumu);
    secim_.reset();
    sonucuBosalt();
    asama_->clear();
    // The lists are refilled when seceneklerHazir arrives; until then they show what they held
    // before.
    calistirici_.secenekleriOku();
}

// Without permission nothing is prepared or read, and the caller gets the same Rejected as from a
// dismissed dialog.
int TRaporForm::goster(RaporTuru tur) {
    if (!yetki_) {
        uyari(QStringLiteral("Yetkisiz Kullanıcı"), QStringLiteral("Bu menüye giriş yetkiniz yok."));
        return QDialog::Rejected;
    }
    hazirla(tur);
    return exec();
}

// On an error the lists keep their former entries and ticks, and only the status text changes. The
// membership areas list is filled from the doors, so its ids are door ids.
void TRaporForm::seceneklerGeldi(const QList<Secenek> &kapilar, const QList<Secenek> &cihazlar, const QString &hata) {
    if (!hata.isEmpty()) {
        asama_->setText(hata);
        return;
    }
    listeDoldur(kapilar_, kapilar);
    listeDoldur(cihazlar_, cihazlar);
    listeDoldur(alanlar_, kapilar);
    kapiOzet_->setText(QStringLiteral("Tümü"));
    cihazOzet_->setText(QStringLiteral("Tümü"));
    alanOzet_->setText(QStringLiteral("Tüm Alanlar"));
}

RaporFiltresi TRaporForm::filtre() const {
    RaporFiltresi f;
    f.baslangic = tarihinden_->date();
    // A single-date report sends the same day as start and end, for example 5 March to 5 March.
    f.bitis = filtreKullanimi(tur_).tekTarih ? tarihinden_->date() : tarihine_->date();
    // uyeler is left at its default when all members are wanted; otherwise it carries secim_,
    // which raporCikar() has checked to be present.
    if (!tumUyeler_->isChecked()) f.uyeler = secim_;
    f.kapilar = isaretliler(kapilar_);
    f.cihazlar = isaretliler(cihazlar_);
    f.alanlar = isaretliler(alanlar_);
    f.izin = izin_->checkedId();
    f.yon = yon_->checkedId();
    f.odeme = odeme_->checkedId();
    f.durum = durum_->checkedId();
    bool sayi = false;
    const int gun = gun_->text().toInt(&sayi);
    // An empty field gives 7, while a typed 0 stays 0 and 30 stays 30.
    f.gun = sayi ? gun : 7;
    return f;
}

void TRaporForm::raporCikar() {
    if (calisiyor()) return;
    if (!secim_ && !tumUyeler_->isChecked()) {
        uyari(QStringLiteral("UYARI"), QStringLiteral("Personel Seçimi Yapılmamış..."));
        return;
    }
    const FiltreKullanimi k = filtreKullanimi(tur_);
    const RaporFiltresi f = filtre();
    if ((k.tarihAraligi && (!f.baslangic.isValid() || !f.bitis.isValid())) || (k.tekTarih && !f.baslangic.isValid())) {
        uyari(QStringLiteral("UYARI"), QStringLiteral("Tarih Seçimi Yapılmamış..."));
        return;
    }
    // Equal dates pass as a one-day range; an end before the start leaves the grid as it was.
    if (k.tarihAraligi && f.bitis < f.baslangic) return;
    // the rows of the last run do not answer these filters: a cancelled or failed run leaves none
    sonucuBosalt();
    // Must precede baslat(), because progress is ignored until ilerlemeBekleniyor_ is set here.
    calisiyorGoster(true);
    asama_->setText(QStringLiteral("Rapor hazırlanıyor..."));
    calistirici_.baslat(tur_, f);
}

// Ends a run in one of three ways: success fills the grid, failure shows a message, and a cancel
// only writes the status line. raporBitti is emitted last, so a listener finds the window already
// settled.
void TRaporForm::sonucGeldi(const RaporSonucu &s) {
    if (!s.tamam) {
        sonucuBosalt();
        calisiyorGoster(false);
        asama_->setText(s.hata);
        if (!s.iptal) uyari(QStringLiteral("Hata"), s.hata);
        emit raporBitti(false);
        return;
    }
    // Stored before calisiyorGoster(false), which enables preview and export by looking at tablo_.
    tablo_ = s.tablo;
    calisiyorGoster(false);
    tabloyuGoster(tablo_, model_, izgara_);
    asama_->setText(QStringLiteral("%1   (%2 kayıt)").arg(tablo_.baslik).arg(tablo_.satirlar.size()));
    emit raporBitti(true);
}

void TRaporForm::calisiyorGoster(bool c) {
    ilerlemeBekleniyor_ = c;
    ilerleme_->setVisible(c);
    ilerleme_->setRange(0, 0);
    iptal_->setVisible(c);
    raporCikar_->setEnabled(!c);
    // preview and export only for rows this window shows
    for (QPushButton *b : {onizleme_, excel_, disa_}) b->setEnabled(!c && !tablo_.satirlar.isEmpty());
}

// Both the window's table and the model's are dropped before bellegiIadeEt(), since memory still
// held by either could not be returned.
void TRaporForm::sonucuBosalt() {
    tablo_ = Tablo{};
    model_.temizle();
    bellegiIadeEt();
}

void TRaporForm::onizle() {
    QPrinter yazici(QPrinter::HighResolution);
    yazici.setDocName(raporAdi(tur_));
    QPrintPreviewDialog onizleme(&yazici, this);
    onizleme.setWindowTitle(raporAdi(tur_));
    // The dialog raises paintRequested when it opens and again after a change of page settings, so
    // the pages are drawn anew each time from tablo_, not from the grid.
    connect(&onizleme, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) { sayfalaraBas(tablo_, *p); });
    izgara_->setMinimumWidth(720);
    onizleme.exec();
    izgara_->setMinimumWidth(750);
}

void TRaporForm::excelAktar() {
    // a grid of one row is not worth a spreadsheet
    if (tablo_.satirlar.size() < 2) return;
    disaAktar(AktarimBicimi::Xlsx);
}

// Offers one format only, so the save dialog lists a single file type. An empty table opens no
// dialog.
void TRaporForm::disaAktar(AktarimBicimi b) {
    if (tablo_.satirlar.isEmpty()) return;
    DisaAktarma d;
    d.ebeveyn = this;
    d.bicimler = {b};
    d.onerilenAd = raporAdi(tur_);
    d.klasor = belgeKlasoru;
    d.kayitYeri = kayitYeri;
    d.onayla = onayla;
    d.hataGoster = [this](const QString &hata) { uyari(QStringLiteral("Hata"), hata); };
    // The qualified name is needed: the member disaAktar would otherwise hide the free function.
    rapor::disaAktar(tablo_, d);
}

// Cancels a running report and forgets the member choice, while dates, ticks in the lists and
// radio choices stay. It must bear being run twice, because QDialog::closeEvent() rejects a
// visible dialog and that leads into done().
void TRaporForm::kapanirken() {
    calistirici_.iptalEt();
    secim_.reset();
    tumUyeler_->setChecked(false);
}

void TRaporForm::done(int sonuc) {
    // Runs before the base call, which hides the window and ends exec().
    kapanirken();
    QDialog::done(sonuc);
}

void TRaporForm::closeEvent(QCloseEvent *e) {
    kapanirken();
    QDialog::closeEvent(e);
}

} // namespace velkora::rapor
