/*
 * Builds the console window and steers each job from the click to its outcome. A menu entry,
 * shortcut or double click leads to calistir or tabloAc, which check the right and the busy state,
 * show the window as busy and hand the work to konsol_. The answer returns by one of three signals
 * connected in the constructor; its handler ends the busy state, updates the tables, writes the
 * message and emits bitti last, so a listener finds the window settled. Grids show the models,
 * while exports read the Tablo members, so both are filled and emptied together.
 */
#include "reports/ui/TSQLform.h"

#include "reports/ui/RaporGorunumu.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velkora::rapor {

namespace {

// Qt separates the entries with ";;" and offers the first one preselected. Opening and saving
// share this filter.
const QString kKomutFiltresi = QStringLiteral("SQL sorgusu (*.sql);;Metin Belgesi (*.txt)");

// The statement and the captions typed last, kept while the program runs: a
// console opened again shows them as they were left.
struct SonMetinler {
    QString komut, basliklar;
};
// The static is built on first use and shared by every console in the process; nothing here writes
// it to disk, so the texts end with the program.
SonMetinler &sonMetinler() {
    static SonMetinler m;
    return m;
}

// The view does not take ownership of the model, which stays a member of the form. Uniform row
// heights let the view measure one row instead of all, which holds only while no row needs more
// height than the others.
QTreeView *izgaraYap(QWidget *ebeveyn, RaporModeli *model) {
    auto *g = new QTreeView(ebeveyn);
    g->setModel(model);
    g->setRootIsDecorated(false);
    g->setAlternatingRowColors(true);
    g->setUniformRowHeights(true);
    return g;
}

} // namespace

// Sets working defaults for the replaceable questions, then builds the widgets, then connects the
// console's signals, since the handlers use widgets created above them. No job starts here; the
// table list is first requested in showEvent.
TSQLform::TSQLform(BaglantiAyarlari ayar, bool yonetici, QWidget *ebeveyn)
    : QDialog(ebeveyn), yonetici_(yonetici), konsol_(std::move(ayar)) {
    setWindowTitle(QStringLiteral("SQL İşlemleri"));
    belgeKlasoru = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Documents"));
    onayla = [this](const QString &soru) { return evetMi(this, QStringLiteral("UYARI"), soru); };
    // An empty string means the dialog was cancelled, and both callers stop on it. A replacement
    // must keep that rule.
    dosyaSec = [this](const QString &baslik, const QString &filtre, const QString &onerilen, bool kaydet) {
        return kaydet ? QFileDialog::getSaveFileName(this, baslik, onerilen, filtre)
                      : QFileDialog::getOpenFileName(this, baslik, onerilen, filtre);
    };

    auto *ana = new QVBoxLayout(this);
    auto *arac = new QToolBar(QStringLiteral("Menu"), this);
    ana->addWidget(arac);
    QAction *ac = arac->addAction(QStringLiteral("Aç"), this, &TSQLform::dosyaAc);
    ac->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    QAction *kaydet = arac->addAction(QStringLiteral("Kaydet"), this, &TSQLform::dosyaKaydet);
    kaydet->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    // For an administrator clear() also fires textChanged, so the remembered statement is emptied
    // as well.
    QAction *yeni = arac->addAction(QStringLiteral("Yeni Sorgu"), this, [this] { komut_->clear(); });
    yeni->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    calistirEylem_ = arac->addAction(QStringLiteral("Çalıştır    "), this, [this] { calistir(false); });
    calistirEylem_->setShortcut(QKeySequence(Qt::Key_F9));
    betikEylem_ = arac->addAction(QStringLiteral("Betik Çalıştır"), this, [this] { calistir(true); });
    betikEylem_->setShortcut(QKeySequence(QStringLiteral("Ctrl+F9")));
    // Goes straight to the console and changes nothing in the window: the busy state ends only
    // when the stopped job reports its outcome through a signal.
    durdurEylem_ = arac->addAction(QStringLiteral("Durdur"), &konsol_, &SqlKonsolu::iptalEt);
    durdurEylem_->setEnabled(false);

    auto *bolucu = new QSplitter(Qt::Horizontal, this);
    ana->addWidget(bolucu, 1);
    tablolar_ = new QTreeWidget(bolucu);
    tablolar_->setHeaderLabels({QStringLiteral("Tablolar")});
    tablolar_->setRootIsDecorated(false);
    tablolar_->setMaximumWidth(260);
    connect(tablolar_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *o) { tabloAc(o->text(0)); });

    auto *sag = new QSplitter(Qt::Vertical, bolucu);
    tabloPaneli_ = new QWidget(sag);
    auto *tp = new QVBoxLayout(tabloPaneli_);
    auto *tpUst = new QHBoxLayout;
    tabloAdi_ = new QLabel(tabloPaneli_);
    auto *kapat = new QPushButton(QStringLiteral("Kapat"), tabloPaneli_);
    tpUst->addWidget(tabloAdi_, 1);
    tpUst->addWidget(kapat);
    tp->addLayout(tpUst);
    tabloSayfalari_ = new QTabWidget(tabloPaneli_);
    alanIzgara_ = izgaraYap(tabloSayfalari_, &alanModeli_);
    tabloSayfalari_->addTab(alanIzgara_, QStringLiteral("Alanlar"));
    // The rows grid gets a page with its own vertical layout because the export buttons are added
    // below it later; the fields grid has no exports and is a tab by itself.
    auto *veriSayfa = new QWidget(tabloSayfalari_);
    auto *vl = new QVBoxLayout(veriSayfa);
    veriIzgara_ = izgaraYap(veriSayfa, &veriModeli_);
    vl->addWidget(veriIzgara_, 1);
    tabloSayfalari_->addTab(veriSayfa, QStringLiteral("Veriler"));
    tp->addWidget(tabloSayfalari_, 1);
    tabloPaneli_->hide();
    // Loads the table that is current in the list on the left, not the one named above the grid;
    // with no current item nothing happens.
    connect(alanIzgara_, &QTreeView::doubleClicked, this, [this] {
        if (auto *o = tablolar_->currentItem()) tabloAc(o->text(0));
    });
    // Empties the models and the tables behind them together, so neither an export nor alanlar()
    // can return rows of a panel that is closed.
    connect(kapat, &QPushButton::clicked, this, [this] {
        alanModeli_.temizle();
        veriModeli_.temizle();
        alanlar_ = veriler_ = Tablo{};
        tabloPaneli_->hide();
    });

    auto *sorguAlani = new QWidget(sag);
    auto *sa = new QVBoxLayout(sorguAlani);
    sa->setContentsMargins(0, 0, 0, 0);
    sayfalar_ = new QTabWidget(sorguAlani);
    auto *sorgu = new QWidget(sayfalar_);
    auto *sl = new QVBoxLayout(sorgu);
    komut_ = new QPlainTextEdit(sorgu);
    komut_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    sl->addWidget(komut_, 3);
    auto *aciklama = new QLabel(QStringLiteral("Sonuç tablosunda çıkacak alan başlıklarını sırayla aşağıdaki bölüme "
                                               "yazınız. Alan isimlerini birbirinden virgül ile ayırın."),
                                sorgu);
    aciklama->setWordWrap(true);
    sl->addWidget(aciklama);
    basliklar_ = new QPlainTextEdit(sorgu);
    basliklar_->setMaximumHeight(60);
    sl->addWidget(basliklar_, 1);
    sayfalar_->addTab(sorgu, QStringLiteral("Sorgu"));
    auto *sonucSayfa = new QWidget(sayfalar_);
    auto *ss = new QVBoxLayout(sonucSayfa);
    sonucIzgara_ = izgaraYap(sonucSayfa, &sonucModeli_);
    ss->addWidget(sonucIzgara_, 1);
    satirSayisi_ = new QLabel(sonucSayfa);
    ss->addWidget(satirSayisi_);
    sayfalar_->addTab(sonucSayfa, QStringLiteral("Sonuç"));
    sa->addWidget(sayfalar_, 1);
    // Placed under the tabs rather than in one of them, so the message stays visible on the query
    // page and the result page alike.
    mesaj_ = new QPlainTextEdit(sorguAlani);
    mesaj_->setReadOnly(true);
    mesaj_->setMaximumHeight(70);
    sa->addWidget(mesaj_);

    // The four exports under each grid.
    auto aktarmaDugmeleri = [this](QWidget *sayfa, const Tablo *tablo) {
        auto *satir = new QHBoxLayout;
        const std::pair<const char *, AktarimBicimi> dugmeler[] = {{"Excel'e Aktar", AktarimBicimi::Xlsx},
                                                                   {"HTML'e Aktar", AktarimBicimi::Html},
                                                                   {"Text'e Aktar", AktarimBicimi::Metin},
                                                                   {"XML'e Aktar", AktarimBicimi::Xml}};
        for (const auto &[ad, bicim] : dugmeler) {
            auto *d = new QPushButton(QString::fromUtf8(ad), sayfa);
            // The connected lambda outlives the loop and the local array, so it keeps its own copy
            // of the format.
            const AktarimBicimi b = bicim;
            // The table is captured by address and read at the click, so the button exports what
            // the member holds then, not what it held when the window was built. This needs the
            // pointer to be to a member of the form.
            connect(d, &QPushButton::clicked, this, [this, tablo, b] { aktar(*tablo, b); });
            satir->addWidget(d);
        }
        satir->addStretch(1);
        // The cast is valid only for a page whose layout is already a QVBoxLayout, as it is for
        // both pages passed below.
        static_cast<QVBoxLayout *>(sayfa->layout())->addLayout(satir);
    };
    aktarmaDugmeleri(veriSayfa, &veriler_);
    aktarmaDugmeleri(sonucSayfa, &sonuc_);

    // The texts are put back before the connects, so restoring them does not write them again.
    // Without the right nothing is restored or remembered, and an earlier administrator's
    // statement does not appear.
    if (yonetici_) {
        komut_->setPlainText(sonMetinler().komut);
        basliklar_->setPlainText(sonMetinler().basliklar);
        connect(komut_, &QPlainTextEdit::textChanged, this, [this] { sonMetinler().komut = komut_->toPlainText(); });
        connect(basliklar_, &QPlainTextEdit::textChanged, this,
                [this] { sonMetinler().basliklar = basliklar_->toPlainText(); });
    }

    // Index 1 is the result page, by the order of the addTab calls above; it stays closed until a
    // statement returns rows.
    sayfalar_->setTabEnabled(1, false);
    // mesgulGoster also tests yonetici_, so a later end of busy cannot enable these two actions
    // again.
    if (!yonetici_) {
        for (QAction *a : {calistirEylem_, betikEylem_}) a->setEnabled(false);
        komut_->setReadOnly(true);
        mesajYaz(QStringLiteral("SQL işlemleri yalnızca yöneticilere açıktır."));
    }

    connect(&konsol_, &SqlKonsolu::tablolarHazir, this,
            [this](const QString &, const QStringList &liste, const QString &hata) {
                mesgulGoster(false);
                tablolar_->clear();
                for (const QString &t : liste) new QTreeWidgetItem(tablolar_, QStringList{t});
                // the outcome replaces "Çalışıyor..."
                mesajYaz(hata);
                emit bitti();
            });
    // On an error the panel keeps the table it showed before, and only the message changes. The
    // members are assigned first and the grids filled from them, so grid and export agree.
    connect(&konsol_, &SqlKonsolu::tabloHazir, this,
            [this](const QString &ad, const Tablo &alanlar, const Tablo &veriler, const QString &hata) {
                mesgulGoster(false);
                mesajYaz(hata);
                if (hata.isEmpty()) {
                    alanlar_ = alanlar;
                    veriler_ = veriler;
                    tabloyuGoster(alanlar_, alanModeli_, alanIzgara_);
                    tabloyuGoster(veriler_, veriModeli_, veriIzgara_);
                    tabloAdi_->setText(ad);
                    tabloPaneli_->show();
                }
                emit bitti();
            });
    // Only an outcome with rows replaces sonuc_ and opens the result page; a query that found
    // nothing still counts as one and shows "0 kayıt". Any other outcome closes the page and
    // leaves sonuc_ as it was. calistir has already moved to the query page, so the page being
    // closed is not the one the job started on.
    connect(&konsol_, &SqlKonsolu::sonucHazir, this, [this](const KonsolSonucu &s) {
        mesgulGoster(false);
        if (s.tur == KonsolSonucu::Satirlar) {
            sonuc_ = s.tablo;
            tabloyuGoster(sonuc_, sonucModeli_, sonucIzgara_);
            satirSayisi_->setText(QStringLiteral("%1 kayıt").arg(sonuc_.satirlar.size()));
            sayfalar_->setTabEnabled(1, true);
            sayfalar_->setCurrentIndex(1);
        } else {
            sayfalar_->setTabEnabled(1, false);
        }
        mesajYaz(s.mesaj);
        emit bitti();
    });
    resize(1100, 720);
}

TSQLform::~TSQLform() = default;

// Each show starts on the query page and lists the tables again, so tables created meanwhile
// appear. If a job is still running from before, the list is not requested, because that job's
// handler will end the busy state.
void TSQLform::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    sayfalar_->setCurrentIndex(0);
    if (sonuc_.sutunlar.isEmpty()) sayfalar_->setTabEnabled(1, false);
    if (yonetici_ && !konsol_.mesgul()) {
        mesgulGoster(true);
        konsol_.tablolariListele();
    }
}

QString TSQLform::mesaj() const { return mesaj_->toPlainText(); }

void TSQLform::mesajYaz(const QString &m) { mesaj_->setPlainText(m); }

// Starting writes "Çalışıyor...", but ending leaves the text alone, so every handler must write
// its own message afterwards, even an empty one, or the old text would stay.
void TSQLform::mesgulGoster(bool m) {
    calistirEylem_->setEnabled(!m && yonetici_);
    betikEylem_->setEnabled(!m && yonetici_);
    durdurEylem_->setEnabled(m);
    if (m) mesajYaz(QStringLiteral("Çalışıyor..."));
}

// Returns silently without the right, while busy, or for blank text, which only clears the
// message. None of these paths emits bitti, so a caller must not wait for it unless mesgul() is
// true afterwards.
void TSQLform::calistir(bool betik) {
    if (!yonetici_ || konsol_.mesgul()) return;
    mesajYaz({});
    sayfalar_->setCurrentIndex(0);
    const QString metin = komut_->toPlainText();
    if (metin.trimmed().isEmpty()) return;
    // Two statements with `betik` false give adet = 2 and stop here with the hint; with `betik`
    // true the same text goes on to the question below.
    const int adet = SqlKonsolu::komutSayisi(metin);
    if (adet > 1 && !betik) {
        mesajYaz(QStringLiteral("Metinde %1 komut var; bir seferde tek komut çalıştırılır. Hepsini sırayla "
                                "çalıştırmak için \"Betik Çalıştır\" (Ctrl+F9) kullanın.")
                     .arg(adet));
        return;
    }
    // A script is confirmed whenever it holds a statement, even if all of them only read: 3
    // statements ask "3 komutluk betik...". A single statement asks only when sorguMu does not
    // take it for a query.
    if (betik ? adet > 0 : !sorguMu(metin)) {
        const QString soru = betik ? QStringLiteral("%1 komutluk betik çalıştırılacak; veriler değişebilir. "
                                                    "Devam edilsin mi?")
                                         .arg(adet)
                                   : QStringLiteral("Bu komut veritabanını değiştirebilir. Çalıştırılsın mı?");
        if (!onayla(soru)) {
            mesajYaz(QStringLiteral("Çalıştırılmadı."));
            return;
        }
    }
    // Busy is shown before the call, so the handler's mesgulGoster(false) comes after it even if
    // the outcome arrives at once. The same order holds in tabloAc and showEvent.
    mesgulGoster(true);
    konsol_.calistir(metin, basliklar_->toPlainText(), betik);
}

// Only requests the table; the panel is filled and shown by the tabloHazir handler.
void TSQLform::tabloAc(const QString &tablo) {
    if (!yonetici_ || konsol_.mesgul() || tablo.isEmpty()) return;
    mesgulGoster(true);
    konsol_.tabloAc(tablo);
}

// Offers the one format of the clicked button and passes on the form's own questions, so replacing
// kayitYeri or onayla affects exports too. Errors go to the message box instead of a dialog.
void TSQLform::aktar(const Tablo &t, AktarimBicimi b) {
    if (t.satirlar.isEmpty()) return;
    DisaAktarma d;
    d.ebeveyn = this;
    d.bicimler = {b};
    d.klasor = belgeKlasoru;
    d.kayitYeri = kayitYeri;
    d.onayla = onayla;
    d.hataGoster = [this](const QString &hata) { mesajYaz(hata); };
    disaAktar(t, d);
}

// The file is read as UTF-8, matching what dosyaKaydet writes. setPlainText replaces the typed
// text and resets the undo history, and for an administrator the loaded text becomes the
// remembered one.
void TSQLform::dosyaAc() {
    const QString dosya = dosyaSec(QStringLiteral("Aç"), kKomutFiltresi, belgeKlasoru, false);
    if (dosya.isEmpty()) return;
    QFile f(dosya);
    if (!f.open(QIODevice::ReadOnly)) {
        mesajYaz(QStringLiteral("Dosya açılamadı: %1").arg(f.errorString()));
        return;
    }
    komut_->setPlainText(QString::fromUtf8(f.readAll()));
}

void TSQLform::dosyaKaydet() {
    QString dosya = dosyaSec(QStringLiteral("Kaydet"), kKomutFiltresi,
                             QDir(belgeKlasoru).filePath(QStringLiteral("Yeni Sql Sorgusu.sql")), true);
    if (dosya.isEmpty()) return;
    QFile f(dosya);
    // The write is tried only when the open succeeded, and f.errorString() then describes
    // whichever of the two failed. Truncate removes the rest of a longer old file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(komut_->toPlainText().toUtf8()) < 0) {
        mesajYaz(QStringLiteral("Dosya yazılamadı: %1").arg(f.errorString()));
        return;
    }
}

} // namespace velkora::rapor
