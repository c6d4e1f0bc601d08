#include "desk/ui/members/Tpersonelform.h"

#include "desk/ui/KutuSiniri.h"
#include "desk/ui/Mesajlar.h"
#include "desk/money/ParaHesaplari.h"
#include "desk/ui/ParaKutusu.h"
#include "desk/ui/members/UyeResmi.h"
#include "helpers/Para.h"

#include <QAbstractTableModel>
#include <cmath>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace velkora::desk {

// --- The list model: the displayed rows are indices into the in-memory list ---

class UyeListeModeli : public QAbstractTableModel {
public:
    UyeListeModeli(const UyeListesi &liste, QObject *ebeveyn) : QAbstractTableModel(ebeveyn), liste_(liste) {}
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(gorunen_.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &i, int rol) const override {
        if (!i.isValid() || size_t(i.row()) >= gorunen_.size()) return {};
        const UyeListeSatiri &s = liste_.satir(gorunen_[size_t(i.row())]);
        if (rol == Qt::UserRole) return s.id;
        if (rol != Qt::DisplayRole) return {};
        switch (i.column()) {
        case 0: return s.kartno;
        case 1: return s.adi;
        default: return s.soyadi;
        }
    }
    QVariant headerData(int b, Qt::Orientation o, int rol) const override {
        if (o != Qt::Horizontal || rol != Qt::DisplayRole) return {};
        static const QStringList basliklar = {QStringLiteral("Kart No"), QStringLiteral("Adı"), QStringLiteral("Soyadı")};
        return basliklar.value(b);
    }
    void ayarla(std::vector<int> g) {
        beginResetModel();
        gorunen_ = std::move(g);
        endResetModel();
    }
    int satirBul(int id) const {
        for (size_t r = 0; r < gorunen_.size(); ++r)
            if (liste_.satir(gorunen_[r]).id == id) return int(r);
        return -1;
    }

private:
    const UyeListesi &liste_;
    std::vector<int> gorunen_;
};

namespace {

const QString kUyari = QStringLiteral("UYARI");
const QString kTarihBicimi = QStringLiteral("dd.MM.yyyy");
const QLocale kTr(QLocale::Turkish);

QString tarihMetni(const QDate &d) { return d.isValid() ? d.toString(kTarihBicimi) : QString(); }
// Up to the three decimals the column keeps, without trailing zeros.
QString ondalik(double x) {
    QString t = kTr.toString(x, 'f', 3);
    if (t.contains(kTr.decimalPoint())) {
        while (t.endsWith(u'0')) t.chop(1);
        if (t.endsWith(kTr.decimalPoint())) t.chop(kTr.decimalPoint().size());
    }
    return t;
}

// A date typed as dd.mm.yyyy; nullopt for bad input, an invalid date for none.
std::optional<QDate> tarihOku(const QString &metin) {
    QString t = metin;
    t.remove(u'_');
    if (QString(t).remove(u'.').trimmed().isEmpty()) return QDate();
    const QDate d = QDate::fromString(t.trimmed(), kTarihBicimi);
    if (!d.isValid()) return std::nullopt;
    return d;
}

// A number box of the form (income, discount rate): read as every money box
// reads (Para::coz), so "12.5" and "1.250" mean the same in every window.
std::optional<double> sayiOku(const QString &metin) {
    if (metin.trimmed().isEmpty()) return 0.0;
    const std::optional<Para> p = Para::coz(metin);
    if (!p) return std::nullopt;
    return double(p->binde()) / 1000.0;
}

// A money cell, right-aligned as in the wizard's grids.
QTableWidgetItem *paraHucresi(Para p, bool duzenlenir = false) {
    auto *o = new QTableWidgetItem(p.metin());
    // The exact amount (thousandths) behind the two decimals shown.
    o->setData(Qt::UserRole, p.binde());
    if (!duzenlenir) o->setFlags(o->flags() & ~Qt::ItemIsEditable);
    o->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (duzenlenir) o->setToolTip(kParaBicimiIpucu);
    return o;
}

QLineEdit *tarihKutusu(QWidget *ebeveyn) {
    auto *e = new QLineEdit(ebeveyn);
    e->setInputMask(QStringLiteral("00.00.0000;_"));
    e->setMaximumWidth(110);
    return e;
}

void comboSec(QComboBox *c, const QVariant &v) {
    if (v.isNull()) {
        c->setCurrentIndex(c->findData(QVariant()) >= 0 ? c->findData(QVariant()) : 0);
        return;
    }
    int i = c->findData(v.toInt());
    if (i < 0) {
        // A value no entry names (an old code): kept as it is.
        c->addItem(QString::number(v.toInt()), v.toInt());
        i = c->count() - 1;
    }
    c->setCurrentIndex(i);
}

QTableWidget *izgara(const QStringList &basliklar, QWidget *ebeveyn, const QString &ad) {
    auto *t = new QTableWidget(0, int(basliklar.size()), ebeveyn);
    t->setObjectName(ad);
    t->setHorizontalHeaderLabels(basliklar);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(22);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

QTableWidgetItem *hucre(const QString &metin, const QVariant &veri = {}) {
    auto *o = new QTableWidgetItem(metin);
    o->setFlags(o->flags() & ~Qt::ItemIsEditable);
    if (veri.isValid()) o->setData(Qt::UserRole, veri);
    return o;
}

int satirId(QTableWidget *t, int satir = -1) {
    if (satir < 0) satir = t->currentRow();
    if (satir < 0 || !t->item(satir, 0)) return 0;
    return t->item(satir, 0)->data(Qt::UserRole).toInt();
}

QString kodAdi(const QList<Kod> &l, int id) {
    for (const Kod &k : l)
        if (k.id == id) return k.ad;
    return {};
}

} // namespace

struct Tpersonelform::Editor {
    const UyeAlani *alan;
    QWidget *w;
};

// --- Construction ---

Tpersonelform::Tpersonelform(UyeDeposu &depo, QWidget *ebeveyn) : QDialog(ebeveyn), depo_(depo) {
    setObjectName(QStringLiteral("Tpersonelform"));
    setWindowTitle(QStringLiteral("Üye Kartları"));
    resize(1180, 720);
    mesaj_ = [this](const QString &b, const QString &m) { mesajGoster(this, QMessageBox::Warning, b, m); };
    soru_ = [this](const QString &m) { return evetMi(this, QMessageBox::Warning, QString(), m); };
    kaydetSorusu_ = [this] {
        QMessageBox k(QMessageBox::Warning, kUyari, QStringLiteral("Üye kartında kaydedilmemiş değişiklikler var. "
                                                                   "Kaydedilsin mi?"),
                      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
        k.button(QMessageBox::Save)->setText(QStringLiteral("Kaydet"));
        k.button(QMessageBox::Discard)->setText(QStringLiteral("Kaydetme"));
        k.button(QMessageBox::Cancel)->setText(QStringLiteral("Vazgeç"));
        return QMessageBox::StandardButton(k.exec());
    };

    auto *ana = new QHBoxLayout(this);
    auto *bol = new QSplitter(this);
    ana->addWidget(bol);

    // Left: search, list, navigator.
    auto *sol = new QWidget(bol);
    auto *sk = new QVBoxLayout(sol);
    sk->setContentsMargins(0, 0, 0, 0);
    auto *araSatir = new QHBoxLayout;
    araSatir->addWidget(new QLabel(QStringLiteral("Üye Ara"), sol));
    ara_ = new QLineEdit(sol);
    ara_->setObjectName(QStringLiteral("aratext"));
    ara_->setClearButtonEnabled(true);
    araSatir->addWidget(ara_);
    sk->addLayout(araSatir);
    model_ = new UyeListeModeli(uyeler_, this);
    liste_ = new QTableView(sol);
    liste_->setObjectName(QStringLiteral("personellistview"));
    liste_->setModel(model_);
    liste_->setSelectionBehavior(QAbstractItemView::SelectRows);
    liste_->setSelectionMode(QAbstractItemView::SingleSelection);
    liste_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    liste_->verticalHeader()->hide();
    liste_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    liste_->verticalHeader()->setDefaultSectionSize(20);
    liste_->horizontalHeader()->setStretchLastSection(true);
    liste_->setColumnWidth(0, 110);
    liste_->setColumnWidth(1, 110);
    sk->addWidget(liste_);
    listeDurumu_ = new QLabel(QStringLiteral("Üye listesi yükleniyor..."), sol);
    listeDurumu_->setObjectName(QStringLiteral("listeDurumu"));
    listeDurumu_->hide();
    sk->addWidget(listeDurumu_);
    auto *nav = new QHBoxLayout;
    nav->addWidget(buton(QStringLiteral("Yeni"), QStringLiteral("uyeYeni"), [this] { yeniUye(); }));
    nav->addWidget(buton(QStringLiteral("Kaydet"), QStringLiteral("uyeKaydet"), [this] { kaydet(); }));
    nav->addWidget(buton(QStringLiteral("Vazgeç"), QStringLiteral("uyeVazgec"), [this] { vazgec(); }));
    nav->addWidget(buton(QStringLiteral("Sil"), QStringLiteral("uyeSil"), [this] { uyeSil(); }));
    sk->addLayout(nav);
    sk->addWidget(buton(QStringLiteral("Silinen Üyeler"), QStringLiteral("SilinenPersonelButon"), [this] {
        if (!birakilabilir()) return;
        kanca(silinenUyeler, QStringLiteral("Silinen Üyeler"));
        yenile();
    }));
    bol->addWidget(sol);

    // Right: the pages.
    sayfalar_ = new QTabWidget(bol);
    sayfalar_->setObjectName(QStringLiteral("sayfalar"));
    auto *uyeBilgi = new QWidget;
    auto *ub = new QVBoxLayout(uyeBilgi);
    altSayfalar_ = new QTabWidget(uyeBilgi);
    altSayfalar_->setObjectName(QStringLiteral("altSayfalar"));
    altSayfalar_->setTabPosition(QTabWidget::South);
    altSayfalar_->addTab(genelSayfa(), QStringLiteral("Genel Bilgiler"));
    altSayfalar_->addTab(ozlukSayfa(), QStringLiteral("Özlük Bilgileri"));
    altSayfalar_->addTab(ilgiSayfa(), QStringLiteral("İlgi Alanları"));
    altSayfalar_->addTab(mesajSayfa(), QStringLiteral("Mesaj ve Uyarılar"));
    ub->addWidget(altSayfalar_);
    sayfalar_->addTab(uyeBilgi, QStringLiteral("Üye Bilgileri   "));
    sayfalar_->addTab(uyelikSayfa(), QStringLiteral("Üyelik Alanları"));
    sayfalar_->addTab(planSayfa(), QStringLiteral("Giriş Planları "));
    sayfalar_->addTab(odemeSayfa(), QStringLiteral("Ödemeler "));
    sayfalar_->addTab(hareketSayfa(), QStringLiteral("Hareketler"));
    sayfalar_->addTab(kontorSayfa(), QStringLiteral("Kontör Bilgileri"));
    bol->addWidget(sayfalar_);
    bol->setStretchFactor(1, 3);

    // Rights.
    for (QPushButton *b : planButonlari_) b->setEnabled(depo_.yetkiler().ozel_izin_yetkisi);
    // Without the right nothing of a plan can be saved, so nothing of it can be changed either.
    const bool planYetkisi = depo_.yetkiler().ozel_izin_yetkisi;
    for (QLineEdit *e : {planBas_, planBit_}) e->setReadOnly(!planYetkisi);
    for (QWidget *w : std::initializer_list<QWidget *>{planKapi_, sinirsiz_}) w->setEnabled(planYetkisi);
    for (QComboBox *c : planGunleri_) c->setEnabled(planYetkisi);
    for (QPushButton *b : gecisButonlari_) b->setEnabled(depo_.yetkiler().mudahale_yetkisi);

    detayZamanlayici_ = new QTimer(this);
    detayZamanlayici_->setSingleShot(true);
    detayZamanlayici_->setInterval(150);
    connect(detayZamanlayici_, &QTimer::timeout, this, &Tpersonelform::detayGoster);
    connect(&listeIzleyici_, &QFutureWatcher<ListeCevabi>::finished, this, &Tpersonelform::listeGeldi);
    listeYeniden_ = new QTimer(this);
    listeYeniden_->setSingleShot(true);
    listeYeniden_->setInterval(3000);
    connect(listeYeniden_, &QTimer::timeout, this, &Tpersonelform::yenile);
    depo_.baglantiGelince(this, [this] {
        if (listeYeniden_->isActive()) {
            listeYeniden_->stop();
            yenile();
        }
    });
    connect(ara_, &QLineEdit::textChanged, this, [this] { filtrele(); });
    connect(liste_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { odakDegisti(); });
    connect(sayfalar_, &QTabWidget::currentChanged, this, [this] { sekmeYukle(); });
    connect(altSayfalar_, &QTabWidget::currentChanged, this, [this] { sekmeYukle(); });
    formuTemizle();
}

Tpersonelform::~Tpersonelform() {
    // A list read still running ends on its own connection first.
    listeIzleyici_.waitForFinished();
}

void Tpersonelform::detayGoster() {
    if (yeni_) return;
    const int id = liste_->currentIndex().data(Qt::UserRole).toInt();
    if (id <= 0 || (id == uyeId_ && !yeni_)) return;
    Sonuc<Uye> u = depo_.oku(id);
    if (!u) return hata(u.hata());
    formuDoldur(*u);
}

QPushButton *Tpersonelform::buton(const QString &baslik, const QString &ad, std::function<void()> f) {
    auto *b = new QPushButton(baslik, this);
    b->setObjectName(ad);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, std::move(f));
    return b;
}

void Tpersonelform::kanca(const std::function<void(int)> &k, const QString &baslik) {
    if (!k) {
        mesaj_(QString(), QStringLiteral("\"%1\" penceresi bu sürümde yok.").arg(baslik));
        return;
    }
    k(uyeId_);
    uyeTazele();
}

QWidget *Tpersonelform::editorEkle(const QString &kolon) {
    const UyeAlani *a = uyeAlani(kolon);
    QWidget *w = nullptr;
    static const QStringList telefonlar = {QStringLiteral("EvTel"), QStringLiteral("IsTel"), QStringLiteral("CepTel"),
                                           QStringLiteral("CepTel2")};
    auto secimli = [&](const QList<std::pair<int, QString>> &l) {
        auto *c = new QComboBox(this);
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
        auto *c = new QComboBox(this);
        c->setEditable(true);
        c->addItems({QString(), QStringLiteral("0 Rh (+)"), QStringLiteral("A Rh (+)"), QStringLiteral("B Rh (+)"),
                     QStringLiteral("AB Rh (+)"), QStringLiteral("0 Rh (-)"), QStringLiteral("A Rh (-)"),
                     QStringLiteral("B Rh (-)"), QStringLiteral("AB Rh (-)")});
        kutuSiniri(c->lineEdit(), a->baslik, a->uzunluk);
        w = c;
    } else if (kolon == QLatin1String("EvAdres") || kolon == QLatin1String("Notlar")) {
        auto *p = sinirliNotKutusu(this, a->baslik, a->uzunluk);
        p->setTabChangesFocus(true);
        p->setMaximumHeight(kolon == QLatin1String("Notlar") ? 140 : 60);
        w = p;
    } else if (a->tur == AlanTuru::Tarih) {
        w = tarihKutusu(this);
    } else {
        auto *e = new QLineEdit(this);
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

QWidget *Tpersonelform::alan(const QString &kolon) const {
    for (const Editor &e : editorler_)
        if (e.alan->kolon == kolon) return e.w;
    return nullptr;
}

QWidget *Tpersonelform::genelSayfa() {
    auto *s = new QWidget;
    auto *h = new QHBoxLayout(s);
    auto *kutu = new QGroupBox(QStringLiteral("Üye Bilgileri"), s);
    auto *f = new QFormLayout(kutu);
    for (const char *k : {"kartno", "adi", "soyadi", "grup_kod", "giristarihi", "cikistarihi", "TCKimlikNo", "Cinsiyet",
                          "EvTel", "IsTel", "CepTel", "CepTel2", "MailAdres", "EvAdres", "il", "ilce"}) {
        const QString kolon = QLatin1String(k);
        f->addRow(uyeAlani(kolon)->baslik, editorEkle(kolon));
    }
    h->addWidget(kutu, 1);

    auto *r = new QVBoxLayout;
    resimKutusu_ = new QLabel(s);
    resimKutusu_->setObjectName(QStringLiteral("Resim"));
    resimKutusu_->setFixedSize(120, 130);
    resimKutusu_->setFrameShape(QFrame::Box);
    resimKutusu_->setAlignment(Qt::AlignCenter);
    resimKutusu_->setScaledContents(false);
    resimKutusu_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(resimKutusu_, &QLabel::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu m(this);
        QAction *yukle = m.addAction(QStringLiteral("Resim Yükle..."));
        QAction *temizle = m.addAction(QStringLiteral("Resmi Temizle"));
        QAction *secilen = m.exec(resimKutusu_->mapToGlobal(p));
        if (secilen == yukle) {
            const QString d = QFileDialog::getOpenFileName(
                this, QStringLiteral("Resim Yükle"), {},
                QStringLiteral("Jpeg Resim Dosyaları (*.jpg *.jpeg);;Tüm Resimler (*.jpg *.jpeg *.png *.bmp)"));
            if (!d.isEmpty()) resimYukle(d);
        } else if (secilen == temizle) {
            resimTemizle();
        }
    });
    r->addWidget(resimKutusu_);
    r->addWidget(new QLabel(QStringLiteral("120x130"), s));
    r->addWidget(buton(QStringLiteral("Resim Yükle"), QStringLiteral("resimYukle"), [this] {
        const QString d = QFileDialog::getOpenFileName(
            this, QStringLiteral("Resim Yükle"), {},
            QStringLiteral("Jpeg Resim Dosyaları (*.jpg *.jpeg);;Tüm Resimler (*.jpg *.jpeg *.png *.bmp)"));
        if (!d.isEmpty()) resimYukle(d);
    }));
    r->addWidget(buton(QStringLiteral("Resmi Temizle"), QStringLiteral("resimTemizle"), [this] { resimTemizle(); }));
    r->addStretch();
    h->addLayout(r);
    return s;
}

QWidget *Tpersonelform::ozlukSayfa() {
    auto *s = new QWidget;
    auto *h = new QVBoxLayout(s);
    auto *kutu = new QGroupBox(QStringLiteral("Üye Özlük Bilgileri"), s);
    auto *f = new QFormLayout(kutu);
    for (const char *k : {"Dogum_Tarihi", "Meslek", "OgrenimDurumu", "EvDurumu", "AylikGelir", "MedeniDurumu",
                          "Evlilik_Yildonumu", "EsAdi", "EsSoyadi", "EsDogum_Tarihi", "KanGrubu", "Notlar"}) {
        const QString kolon = QLatin1String(k);
        f->addRow(uyeAlani(kolon)->baslik, editorEkle(kolon));
    }
    h->addWidget(kutu);
    return s;
}

QWidget *Tpersonelform::ilgiSayfa() {
    auto *s = new QWidget;
    auto *h = new QHBoxLayout(s);
    auto *sol = new QVBoxLayout;
    sol->addWidget(new QLabel(QStringLiteral("  İlgi Alanı Listesi"), s));
    ilgiSol_ = izgara({QStringLiteral("Kod"), QStringLiteral("Açıklama")}, s, QStringLiteral("tv_AlanListe"));
    ilgiSol_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    sol->addWidget(ilgiSol_);
    sol->addWidget(buton(QStringLiteral("İlgi Alanlarını Düzenle"), QStringLiteral("YeniAlanButon"), [this] {
        kanca(ilgiAlaniKodlari, QStringLiteral("İlgi Alanları Kodları"));
    }));
    h->addLayout(sol);
    auto *orta = new QVBoxLayout;
    orta->addStretch();
    orta->addWidget(buton(QStringLiteral("-->"), QStringLiteral("SolButon"), [this] { ilgiEkle(); }));
    orta->addWidget(buton(QStringLiteral("<--"), QStringLiteral("SagButon"), [this] { ilgiCikar(); }));
    orta->addWidget(buton(QStringLiteral(">>>"), QStringLiteral("TumuSolButon"), [this] { ilgiTumunuEkle(); }));
    orta->addWidget(buton(QStringLiteral("<<<"), QStringLiteral("TumuSagButon"), [this] { ilgiTumunuCikar(); }));
    orta->addStretch();
    h->addLayout(orta);
    auto *sag = new QVBoxLayout;
    sag->addWidget(new QLabel(QStringLiteral("  Üyenin İlgi Alanları"), s));
    ilgiSag_ = izgara({QStringLiteral("Kod"), QStringLiteral("Açıklama")}, s, QStringLiteral("tv_AlanSecim"));
    ilgiSag_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    sag->addWidget(ilgiSag_);
    h->addLayout(sag);
    connect(ilgiSol_, &QTableWidget::cellDoubleClicked, this, [this] { ilgiEkle(); });
    connect(ilgiSag_, &QTableWidget::cellDoubleClicked, this, [this] { ilgiCikar(); });
    return s;
}

QWidget *Tpersonelform::mesajSayfa() {
    auto *s = new QWidget;
    auto *v = new QVBoxLayout(s);
    mesajlar_ = izgara({QStringLiteral("Açıklama"), QStringLiteral("Son Gönderi Tarihi"), QStringLiteral("Saat")}, s,
                       QStringLiteral("tv_Mesaj"));
    // The plan's name takes the room; the date and time columns fit their captions.
    mesajlar_->horizontalHeader()->setStretchLastSection(false);
    mesajlar_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    mesajlar_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    mesajlar_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    auto *nav = new QHBoxLayout;
    nav->addWidget(buton(QStringLiteral("Ekle"), QStringLiteral("mesajEkle"),
                         [this] { kanca(mesajPlaniEkle, QStringLiteral("Yeni Mesaj Kaydı Oluşturma")); }));
    auto duzenle = [this] {
        const int plan = satirId(mesajlar_);
        if (plan == 0) return;
        if (!mesajPlaniDuzenle) {
            mesaj_(QString(), QStringLiteral("\"Yeni Mesaj Kaydı Oluşturma\" penceresi bu sürümde yok."));
            return;
        }
        mesajPlaniDuzenle(uyeId_, plan);
        uyeTazele();
    };
    nav->addWidget(buton(QStringLiteral("Düzenle"), QStringLiteral("mesajDuzenle"), duzenle));
    nav->addWidget(buton(QStringLiteral("Sil"), QStringLiteral("mesajSil"), [this] {
        const int plan = satirId(mesajlar_);
        if (plan == 0 || !soru_(kKayitSil)) return;
        if (Sonuc<> r = depo_.mesajPlaniSil(uyeId_, plan); !r) hata(r.hata());
        mesajYukle();
    }));
    nav->addStretch();
    v->addLayout(nav);
    v->addWidget(mesajlar_);
    connect(mesajlar_, &QTableWidget::cellDoubleClicked, this, duzenle);
    return s;
}

QWidget *Tpersonelform::uyelikSayfa() {
    auto *s = new QWidget;
    auto *v = new QVBoxLayout(s);
    uyelikler_ = izgara({QStringLiteral("Üyelik Alanı"), QStringLiteral("Derecesi"), QStringLiteral("Tarih")}, s,
                        QStringLiteral("v_UyelikKayit"));
    auto *nav = new QHBoxLayout;
    nav->addWidget(buton(QStringLiteral("Ekle"), QStringLiteral("uyelikEkle"),
                         [this] { kanca(uyelikEkle, QStringLiteral("Üyelik Kaydı")); }));
    nav->addWidget(buton(QStringLiteral("Sil"), QStringLiteral("uyelikSil"), [this] {
        const int k = satirId(uyelikler_);
        if (k == 0 || !soru_(kKayitSil)) return;
        if (Sonuc<> r = depo_.uyelikSil(uyeId_, k); !r) hata(r.hata());
        uyelikYukle();
    }));
    nav->addWidget(buton(QStringLiteral("Üyelik Bilgilerini Düzenle"), QStringLiteral("UyelikDuzenleButon"),
                         [this] { kanca(uyelikDuzenle, QStringLiteral("Üyelik Bilgileri")); }));
    nav->addStretch();
    v->addLayout(nav);
    v->addWidget(uyelikler_, 1);
    auto *memolar = new QHBoxLayout;
    uyelikMemo_ = new QPlainTextEdit(s);
    uyelikMemo_->setObjectName(QStringLiteral("uyelikMemo"));
    dereceMemo_ = new QPlainTextEdit(s);
    dereceMemo_->setObjectName(QStringLiteral("dereceMemo"));
    for (QPlainTextEdit *m : {uyelikMemo_, dereceMemo_}) {
        m->setReadOnly(true);
        m->setMaximumHeight(110);
        memolar->addWidget(m);
    }
    v->addLayout(memolar);
    connect(uyelikler_, &QTableWidget::currentCellChanged, this, [this] { uyelikSecildi(); });
    return s;
}

QWidget *Tpersonelform::planSayfa() {
    auto *s = new QWidget;
    auto *v = new QVBoxLayout(s);
    planlar_ = izgara({QStringLiteral("Kapı Adı"), QStringLiteral("Tarihinden"), QStringLiteral("Tarihine")}, s,
                      QStringLiteral("PersonelPlan"));
    auto *nav = new QHBoxLayout;
    for (auto [b, ad, f] : {std::tuple{QStringLiteral("Ekle"), QStringLiteral("planEkle"), &Tpersonelform::planEkle},
                            std::tuple{QStringLiteral("Kaydet"), QStringLiteral("planKaydet"), &Tpersonelform::planKaydet},
                            std::tuple{QStringLiteral("Sil"), QStringLiteral("planSil"), &Tpersonelform::planSil}}) {
        QPushButton *p = buton(b, ad, [this, f = f] { (this->*f)(); });
        planButonlari_ << p;
        nav->addWidget(p);
    }
    nav->addStretch();
    v->addLayout(nav);
    v->addWidget(planlar_, 1);
    auto *panel = new QGroupBox(QStringLiteral("Plan"), s);
    auto *f = new QFormLayout(panel);
    planKapi_ = new QComboBox(panel);
    planKapi_->setObjectName(QStringLiteral("KapiNo"));
    planBas_ = tarihKutusu(panel);
    planBas_->setObjectName(QStringLiteral("Tarihinden"));
    planBit_ = tarihKutusu(panel);
    planBit_->setObjectName(QStringLiteral("Tarihine"));
    f->addRow(QStringLiteral("Kapı Adı"), planKapi_);
    f->addRow(QStringLiteral("Tarihinden"), planBas_);
    f->addRow(QStringLiteral("Tarihine"), planBit_);
    sinirsiz_ = new QCheckBox(QStringLiteral("Sınırsız giriş hakkı ver"), panel);
    sinirsiz_->setObjectName(QStringLiteral("sinirsizBox"));
    f->addRow(sinirsiz_);
    gunKutusu_ = new QGroupBox(QStringLiteral("Günler "), panel);
    gunKutusu_->setObjectName(QStringLiteral("gunbox"));
    auto *g = new QGridLayout(gunKutusu_);
    const QStringList gunAdlari = {QStringLiteral("Pazartesi"), QStringLiteral("Salı"),  QStringLiteral("Çarşamba"),
                                   QStringLiteral("Perşembe"),  QStringLiteral("Cuma"),  QStringLiteral("Cumartesi"),
                                   QStringLiteral("Pazar")};
    for (int i = 0; i < 7; ++i) {
        planGunleri_[i] = new QComboBox(gunKutusu_);
        planGunleri_[i]->setObjectName(QStringLiteral("gun%1").arg(i));
        g->addWidget(new QLabel(gunAdlari[i], gunKutusu_), i % 4, (i / 4) * 2);
        g->addWidget(planGunleri_[i], i % 4, (i / 4) * 2 + 1);
    }
    f->addRow(gunKutusu_);
    v->addWidget(panel);
    // gunbox_goster: the weekday panel only while entry is not unlimited.
    connect(sinirsiz_, &QCheckBox::toggled, gunKutusu_, [this](bool b) { gunKutusu_->setVisible(!b); });
    connect(planlar_, &QTableWidget::currentCellChanged, this, [this] { planSecildi(); });
    return s;
}

QWidget *Tpersonelform::odemeSayfa() {
    auto *s = new QWidget;
    auto *v = new QVBoxLayout(s);
    auto *nav1 = new QHBoxLayout;
    nav1->addWidget(new QLabel(QStringLiteral("Taksitler"), s));
    nav1->addWidget(buton(QStringLiteral("Sil"), QStringLiteral("taksitSil"), [this] {
        const int t = satirId(taksitler_);
        if (t == 0 || !soru_(kKayitSil)) return;
        if (Sonuc<> r = depo_.taksitSil(uyeId_, t); !r) hata(r.hata());
        odemeYukle();
    }));
    nav1->addStretch();
    v->addLayout(nav1);
    taksitler_ = izgara({QStringLiteral("Tarih"), QStringLiteral("Ücret"), QStringLiteral("Ödenen "),
                         QStringLiteral("Kalan"), QStringLiteral("Açıklama")},
                        s, QStringLiteral("OdemePlan"));
    taksitler_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    v->addWidget(taksitler_, 2);
    taksitToplam_ = new QLabel(s);
    taksitToplam_->setObjectName(QStringLiteral("taksitToplam"));
    v->addWidget(taksitToplam_);
    auto *nav2 = new QHBoxLayout;
    nav2->addWidget(new QLabel(QStringLiteral("Ödemeler"), s));
    nav2->addWidget(buton(QStringLiteral("Ödeme Yap"), QStringLiteral("odemeYap"),
                          [this] { kanca(odemeYap, QStringLiteral("Ödeme")); }));
    nav2->addWidget(buton(QStringLiteral("Sil"), QStringLiteral("odemeSil"), [this] {
        const int o = satirId(odemeler_);
        if (o == 0 || !soru_(kKayitSil)) return;
        if (Sonuc<> r = depo_.odemeSil(uyeId_, o); !r) hata(r.hata());
        odemeYukle();
    }));
    nav2->addStretch();
    v->addLayout(nav2);
    odemeler_ = izgara({QStringLiteral("Tarih"), QStringLiteral("Ücret"), QStringLiteral("Taksit")}, s,
                       QStringLiteral("Odeme"));
    v->addWidget(odemeler_, 1);
    odemeToplam_ = new QLabel(s);
    odemeToplam_->setObjectName(QStringLiteral("odemeToplam"));
    v->addWidget(odemeToplam_);
    connect(taksitler_, &QTableWidget::cellChanged, this, &Tpersonelform::taksitDegisti);
    return s;
}

QWidget *Tpersonelform::hareketSayfa() {
    auto *s = new QWidget;
    auto *v = new QVBoxLayout(s);
    auto *nav = new QHBoxLayout;
    for (auto [b, ad, yeni] : {std::tuple{QStringLiteral("Ekle"), QStringLiteral("gecisEkle"), 1},
                               std::tuple{QStringLiteral("Düzenle"), QStringLiteral("gecisDuzenle"), 0},
                               std::tuple{QStringLiteral("Sil"), QStringLiteral("gecisSil"), -1}}) {
        QPushButton *p = buton(b, ad, [this, yeni = yeni] {
            if (yeni >= 0) {
                gecisDuzenle(yeni == 1);
                return;
            }
            const int g = satirId(gecisler_);
            if (g == 0 || !soru_(kKayitSil)) return;
            if (Sonuc<> r = depo_.gecisSil(uyeId_, g); !r) hata(r.hata());
            gecisYukle();
        });
        gecisButonlari_ << p;
        nav->addWidget(p);
    }
    nav->addStretch();
    v->addLayout(nav);
    gecisler_ = izgara({QStringLiteral("Tarih"), QStringLiteral("Saat"), QStringLiteral("Durum"), QStringLiteral("Kapı"),
                        QStringLiteral("Cihaz"), QStringLiteral("Açıklama")},
                       s, QStringLiteral("GirisCikis"));
    v->addWidget(gecisler_);
    connect(gecisler_, &QTableWidget::cellDoubleClicked, this, [this] {
        if (depo_.yetkiler().mudahale_yetkisi) gecisDuzenle(false);
    });
    return s;
}

QWidget *Tpersonelform::kontorSayfa() {
    auto *s = new QWidget;
    auto *v = new QVBoxLayout(s);
    auto *f = new QFormLayout;
    f->addRow(uyeAlani(QStringLiteral("iskonto"))->baslik, editorEkle(QStringLiteral("iskonto")));
    kontorEtiketi_ = new QLabel(s);
    kontorEtiketi_->setObjectName(QStringLiteral("kontor"));
    f->addRow(QStringLiteral("Kalan Kontör"), kontorEtiketi_);
    v->addLayout(f);
    auto *nav = new QHBoxLayout;
    nav->addWidget(buton(QStringLiteral("Kontör Sat"), QStringLiteral("kontorSat"),
                         [this] { kanca(kontorSat, QStringLiteral("Kontör Satışı")); }));
    nav->addWidget(buton(QStringLiteral("Sil"), QStringLiteral("kontorSil"), [this] {
        const int k = satirId(kontorlar_);
        if (k == 0) return;
        const Sonuc<KontorSilmeDurumu> d = depo_.kontorSilmeDurumu(uyeId_, k);
        if (!d) {
            hata(d.hata());
            uyeTazele();
            return;
        }
        if (!soru_(kontorSilmeSorusu(*d))) return;
        if (Sonuc<> r = depo_.kontorSil(uyeId_, k, d->kullanilan); !r) hata(r.hata());
        uyeTazele();
    }));
    nav->addStretch();
    v->addLayout(nav);
    kontorlar_ = izgara({QStringLiteral(" Tarih"), QStringLiteral(" Alınan Kontör")}, s, QStringLiteral("Kontor"));
    v->addWidget(kontorlar_);
    return s;
}

// --- List and focus ---

void Tpersonelform::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    if (acildi_) return;
    acildi_ = true;
    sayfalar_->setCurrentIndex(0);
    yenile();
}

void Tpersonelform::yenile() {
    if (listeBekleniyor_) {
        listeTekrar_ = true; // one more read when this one is back
        return;
    }
    listeBekleniyor_ = true;
    listeYeniden_->stop();
    if (!listeDurumu_->isVisible() || listeDurumu_->text() != kListeSunucuYok)
        listeDurumu_->setText(QStringLiteral("Üye listesi yükleniyor..."));
    listeDurumu_->show();
    liste_->setCursor(Qt::BusyCursor);
    const BaglantiAyarlari ayar = depo_.baglantiAyarlari();
    listeIzleyici_.setFuture(QtConcurrent::run([ayar] {
        Sonuc<UyeListesiVerisi> l = UyeDeposu::listeOku(ayar);
        ListeCevabi c;
        c.tamam = bool(l);
        if (l) {
            c.veri = std::move(*l);
        } else {
            c.hata = l.hata();
            c.tur = l.tur();
        }
        return c;
    }));
}

void Tpersonelform::listeGeldi() {
    listeBekleniyor_ = false;
    if (listeTekrar_) {
        listeTekrar_ = false;
        yenile();
        return;
    }
    liste_->unsetCursor();
    ListeCevabi c = listeIzleyici_.result();
    if (!c.tamam && c.tur == kSunucuYokTuru) {
        // Said beside the list, not in a box the user must close; tried again.
        listeDurumu_->setText(kListeSunucuYok);
        listeDurumu_->show();
        listeYeniden_->start();
        return;
    }
    listeDurumu_->hide();
    listeDurumu_->setText(QStringLiteral("Üye listesi yükleniyor..."));
    if (!c.tamam) {
        hata(c.hata);
        return;
    }
    gruplariDoldur(c.veri.gruplar);
    const int onceki = uyeId_;
    uyeler_.doldur(std::move(c.veri.satirlar));
    // What was typed into the search box meanwhile is applied now.
    model_->ayarla(uyeler_.ara(ara_->text()));
    if (yeni_) return;
    if (onceki > 0 && model_->satirBul(onceki) >= 0) {
        listeyeSec(onceki);
    } else if (model_->rowCount() > 0) {
        liste_->setCurrentIndex(model_->index(0, 0));
        detayZamanlayici_->stop();
        detayGoster();
    } else {
        formuTemizle();
    }
}

void Tpersonelform::gruplariDoldur(const QList<Kod> &gruplar) {
    auto *c = qobject_cast<QComboBox *>(alan(QStringLiteral("grup_kod")));
    const bool eski = dolduruluyor_;
    dolduruluyor_ = true;
    const QVariant secili = c->currentData();
    c->clear();
    c->addItem(QString(), QVariant());
    for (const Kod &k : gruplar) c->addItem(k.ad, k.id);
    comboSec(c, secili);
    dolduruluyor_ = eski;
}

int Tpersonelform::gorunenUyeSayisi() const { return model_->rowCount(); }

void Tpersonelform::filtrele() {
    model_->ayarla(uyeler_.ara(ara_->text()));
    // While a member is being edited the focus stays with it; otherwise the
    // first member found is focused (details follow after a short pause).
    if (degistiMi() || yeni_) {
        const int r = model_->satirBul(uyeId_);
        odakGeriAliniyor_ = true;
        if (r >= 0) liste_->setCurrentIndex(model_->index(r, 0));
        odakGeriAliniyor_ = false;
        return;
    }
    const int r = model_->satirBul(uyeId_);
    odakGeriAliniyor_ = true;
    liste_->setCurrentIndex(model_->index(r >= 0 ? r : 0, 0));
    odakGeriAliniyor_ = false;
    if (r < 0 && model_->rowCount() > 0) detayZamanlayici_->start();
}

void Tpersonelform::odakDegisti() {
    if (odakGeriAliniyor_) return;
    const int id = liste_->currentIndex().data(Qt::UserRole).toInt();
    if (id == uyeId_ && !yeni_) return;
    const bool soruldu = degistiMi();
    if (!birakilabilir()) {
        odakGeriAliniyor_ = true;
        const int r = model_->satirBul(uyeId_);
        liste_->setCurrentIndex(r >= 0 ? model_->index(r, 0) : QModelIndex());
        odakGeriAliniyor_ = false;
        QTimer::singleShot(0, this, [this] { secimiEsitle(); });
        return;
    }
    if (!soruldu) {
        detayZamanlayici_->start();
        return;
    }
    // The question may have saved the member and refreshed the list under the
    // view: the member the user went to is focused again and shown at once.
    detayZamanlayici_->stop();
    if (id > 0 && model_->satirBul(id) >= 0) {
        listeyeSec(id);
        if (Sonuc<Uye> u = depo_.oku(id))
            formuDoldur(*u);
        else
            hata(u.hata());
    }
    // The click that asked is still being handled by the view and selects the
    // row under the mouse afterwards; the highlight follows the form then.
    QTimer::singleShot(0, this, [this] { secimiEsitle(); });
}

void Tpersonelform::secimiEsitle() {
    if (yeni_ || uyeId_ <= 0) return;
    const int r = model_->satirBul(uyeId_);
    if (r < 0) return;
    const QModelIndexList secili = liste_->selectionModel()->selectedRows();
    if (liste_->currentIndex().row() == r && secili.size() == 1 && secili.first().row() == r) return;
    liste_->selectionModel()->clearSelection();
    listeyeSec(uyeId_);
}

bool Tpersonelform::uyeSec(int id) {
    if (id == uyeId_ && !yeni_) return true;
    if (!birakilabilir()) return false;
    const int r = model_->satirBul(id);
    if (r < 0) return false;
    odakGeriAliniyor_ = true;
    liste_->setCurrentIndex(model_->index(r, 0));
    odakGeriAliniyor_ = false;
    detayZamanlayici_->stop();
    Sonuc<Uye> u = depo_.oku(id);
    if (!u) {
        hata(u.hata());
        return false;
    }
    formuDoldur(*u);
    return true;
}

void Tpersonelform::listeyeSec(int id) {
    const int r = model_->satirBul(id);
    odakGeriAliniyor_ = true;
    if (r >= 0) {
        liste_->setCurrentIndex(model_->index(r, 0));
        liste_->scrollTo(model_->index(r, 0));
    }
    odakGeriAliniyor_ = false;
}

bool Tpersonelform::birakilabilir() {
    if (!degistiMi()) {
        if (yeni_) formuTemizle();
        return true;
    }
    switch (kaydetSorusu_()) {
    case QMessageBox::Save: return kaydet();
    case QMessageBox::Discard:
        if (yeni_)
            formuTemizle();
        else
            vazgec();
        return true;
    default: return false;
    }
}

void Tpersonelform::reject() {
    if (!birakilabilir()) return;
    QDialog::reject();
}

// --- The form ---

void Tpersonelform::formuDoldur(const Uye &u) {
    dolduruluyor_ = true;
    yeni_ = false;
    uyeId_ = u.id();
    yuklenen_ = u;
    for (const Editor &e : editorler_) {
        const QVariant v = u.alanlar.value(e.alan->kolon);
        if (auto *c = qobject_cast<QComboBox *>(e.w)) {
            if (c->isEditable())
                c->setCurrentText(v.toString());
            else
                comboSec(c, v);
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(e.w)) {
            p->setPlainText(v.toString());
        } else if (auto *l = qobject_cast<QLineEdit *>(e.w)) {
            switch (e.alan->tur) {
            case AlanTuru::Tarih: l->setText(tarihMetni(v.toDate())); break;
            case AlanTuru::Ondalik:
                l->setText(v.isNull() ? QString()
                           : e.alan->kolon == QLatin1String("AylikGelir") ? Para::sqlden(v).tamMetin()
                                                                          : ondalik(v.toDouble()));
                break;
            default: l->setText(v.isNull() ? QString() : v.toString()); break;
            }
        }
    }
    kontorEtiketi_->setText(QString::number(u.alanlar.value(QStringLiteral("kontor")).toInt()));
    dolduruluyor_ = false;
    resimDegisti_.reset();
    Sonuc<QByteArray> r = depo_.resim(uyeId_);
    resim_ = r ? *r : QByteArray();
    resmiGoster();
    for (int i = 1; i < sayfalar_->count(); ++i) sayfalar_->widget(i)->setEnabled(true);
    altSayfalar_->widget(2)->setEnabled(true);
    altSayfalar_->widget(3)->setEnabled(true);
    sekmeleriSifirla();
    sekmeYukle();
}

void Tpersonelform::formuTemizle() {
    dolduruluyor_ = true;
    uyeId_ = 0;
    yuklenen_ = {};
    for (const Editor &e : editorler_) {
        if (auto *c = qobject_cast<QComboBox *>(e.w)) {
            if (c->isEditable())
                c->setCurrentText(QString());
            else
                c->setCurrentIndex(0);
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(e.w)) {
            p->clear();
        } else if (auto *l = qobject_cast<QLineEdit *>(e.w)) {
            l->clear();
        }
    }
    kontorEtiketi_->setText(QStringLiteral("0"));
    dolduruluyor_ = false;
    yeni_ = false;
    resim_.clear();
    resimDegisti_.reset();
    resmiGoster();
    sekmeleriSifirla();
    for (QTableWidget *t : {ilgiSol_, ilgiSag_, mesajlar_, uyelikler_, planlar_, taksitler_, odemeler_, gecisler_,
                            kontorlar_})
        t->setRowCount(0);
    // The tabs of a member's rows wait until the member is saved.
    for (int i = 1; i < sayfalar_->count(); ++i) sayfalar_->widget(i)->setEnabled(false);
    altSayfalar_->widget(2)->setEnabled(false);
    altSayfalar_->widget(3)->setEnabled(false);
}

void Tpersonelform::resmiGoster() {
    QPixmap p;
    if (!resim_.isEmpty()) p.loadFromData(resim_);
    if (p.isNull()) {
        resimKutusu_->setPixmap({});
        resimKutusu_->setText(QStringLiteral("Resim yok!"));
    } else {
        resimKutusu_->setPixmap(p.scaled(resimKutusu_->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
}

QVariantMap Tpersonelform::degisenler(QString *hataMetni) const {
    QVariantMap d;
    auto esit = [](const UyeAlani *a, const QVariant &eski, const QVariant &yeni) {
        switch (a->tur) {
        case AlanTuru::Metin: return eski.toString() == yeni.toString();
        case AlanTuru::Tarih: return eski.toDate() == yeni.toDate();
        case AlanTuru::Tamsayi:
            return eski.isNull() == yeni.isNull() && (eski.isNull() || eski.toInt() == yeni.toInt());
        case AlanTuru::Ondalik: {
            // Shown with up to three decimals: an untouched value reads back
            // within half a thousandth.
            const double e = eski.isNull() ? 0.0 : eski.toDouble();
            const double y = yeni.isNull() ? 0.0 : yeni.toDouble();
            return std::abs(e - y) < 0.0005;
        }
        }
        return false;
    };
    for (const Editor &e : editorler_) {
        QVariant v;
        if (auto *c = qobject_cast<QComboBox *>(e.w)) {
            v = c->isEditable() ? QVariant(c->currentText()) : c->currentData();
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(e.w)) {
            v = p->toPlainText();
        } else if (auto *l = qobject_cast<QLineEdit *>(e.w)) {
            switch (e.alan->tur) {
            case AlanTuru::Tarih: {
                const std::optional<QDate> t = tarihOku(l->text());
                if (!t) {
                    if (hataMetni && hataMetni->isEmpty())
                        *hataMetni = QStringLiteral("\"%1\" geçerli bir tarih değil.").arg(e.alan->baslik);
                    continue;
                }
                v = t->isValid() ? QVariant(*t) : QVariant();
                break;
            }
            case AlanTuru::Ondalik: {
                const std::optional<double> x = sayiOku(l->text());
                if (!x) {
                    if (hataMetni && hataMetni->isEmpty())
                        *hataMetni = QStringLiteral("\"%1\" geçerli bir sayı değil.").arg(e.alan->baslik);
                    continue;
                }
                v = *x;
                break;
            }
            case AlanTuru::Tamsayi: v = l->text().trimmed().isEmpty() ? QVariant() : QVariant(l->text().toInt()); break;
            case AlanTuru::Metin: v = l->text(); break;
            }
        }
        if (yeni_ || !esit(e.alan, yuklenen_.alanlar.value(e.alan->kolon), v)) d.insert(e.alan->kolon, v);
    }
    return d;
}

bool Tpersonelform::degistiMi() const {
    if (resimDegisti_) return true;
    if (uyeId_ == 0 && !yeni_) return false;
    QString h;
    const QVariantMap d = degisenler(&h);
    if (!h.isEmpty()) return true;
    if (!yeni_) return !d.isEmpty();
    // A new member counts as changed once something was typed.
    for (auto it = d.begin(); it != d.end(); ++it) {
        if (it.key() == QLatin1String("giristarihi")) continue;
        if (!it.value().isNull() && !it.value().toString().isEmpty() &&
            !(it.value().typeId() == QMetaType::Double && it.value().toDouble() == 0))
            return true;
    }
    return false;
}

void Tpersonelform::hata(const QString &metin) { mesaj_(kUyari, metin); }

void Tpersonelform::yeniUye() {
    if (!birakilabilir()) return;
    detayZamanlayici_->stop();
    formuTemizle();
    yeni_ = true;
    // A new membership starts today unless the user types another date.
    if (auto *l = qobject_cast<QLineEdit *>(alan(QStringLiteral("giristarihi"))))
        l->setText(tarihMetni(QDate::currentDate()));
    sayfalar_->setCurrentIndex(0);
    altSayfalar_->setCurrentIndex(0);
    odakGeriAliniyor_ = true;
    liste_->clearSelection();
    odakGeriAliniyor_ = false;
    alan(QStringLiteral("kartno"))->setFocus();
}

bool Tpersonelform::kaydet() {
    if (uyeId_ == 0 && !yeni_) return false;
    auto *kart = qobject_cast<QLineEdit *>(alan(QStringLiteral("kartno")));
    if (kart->text().trimmed().isEmpty()) {
        hata(kKartNoBos);
        kart->setFocus();
        return false;
    }
    auto *bas = qobject_cast<QLineEdit *>(alan(QStringLiteral("giristarihi")));
    const std::optional<QDate> b = tarihOku(bas->text());
    if (b && !b->isValid()) {
        hata(kBaslangicBos);
        bas->setFocus();
        return false;
    }
    QString h;
    QVariantMap d = degisenler(&h);
    if (!h.isEmpty()) {
        hata(h);
        return false;
    }
    int id = uyeId_;
    if (yeni_) {
        // Empty fields of a new member keep the column defaults.
        for (auto it = d.begin(); it != d.end();) {
            if (it.value().isNull() || (it.value().typeId() == QMetaType::QString && it.value().toString().isEmpty()))
                it = d.erase(it);
            else
                ++it;
        }
        Sonuc<int> r = depo_.ekle(d, resimDegisti_);
        if (!r) {
            hata(r.hata());
            return false;
        }
        id = *r;
    } else {
        if (d.isEmpty() && !resimDegisti_) return true;
        Sonuc<> r = depo_.kaydet(id, d, resimDegisti_);
        if (!r) {
            hata(r.hata());
            return false;
        }
    }
    yeni_ = false;
    resimDegisti_.reset();
    satiriTazele(id);
    Sonuc<Uye> u = depo_.oku(id);
    if (u) formuDoldur(*u);
    return true;
}

void Tpersonelform::vazgec() {
    if (yeni_) {
        formuTemizle();
        const int id = liste_->currentIndex().data(Qt::UserRole).toInt();
        if (id > 0) uyeSec(id);
        return;
    }
    if (uyeId_ == 0) return;
    resimDegisti_.reset();
    formuDoldur(yuklenen_);
}

void Tpersonelform::uyeSil() {
    if (yeni_) {
        vazgec();
        return;
    }
    if (uyeId_ == 0) return;
    if (!soru_(QStringLiteral("Bu üyeyi silmek istediğinizden emin misiniz? "))) return;
    const int id = uyeId_;
    if (Sonuc<> r = depo_.sil(id); !r) {
        hata(r.hata());
        return;
    }
    const int satir = model_->satirBul(id);
    // A list read under way may have started before this change: read again.
    if (listeBekleniyor_) listeTekrar_ = true;
    uyeler_.cikar(id);
    model_->ayarla(uyeler_.ara(ara_->text()));
    formuTemizle();
    if (model_->rowCount() > 0) {
        const int r = std::min(std::max(satir, 0), model_->rowCount() - 1);
        uyeSec(model_->index(r, 0).data(Qt::UserRole).toInt());
    }
}

void Tpersonelform::satiriTazele(int id) {
    Sonuc<std::optional<UyeListeSatiri>> s = depo_.listeSatiri(id);
    if (!s) return;
    if (listeBekleniyor_) listeTekrar_ = true;
    if (*s) {
        uyeler_.ekleVeyaGuncelle(**s);
    } else {
        uyeler_.cikar(id);
    }
    model_->ayarla(uyeler_.ara(ara_->text()));
    listeyeSec(id);
}

void Tpersonelform::uyeTazele() {
    if (uyeId_ == 0 || yeni_) return;
    satiriTazele(uyeId_);
    Sonuc<Uye> u = depo_.oku(uyeId_);
    if (!u) {
        // Gone meanwhile (archived at another station).
        hata(u.hata());
        formuTemizle();
        return;
    }
    if (degistiMi()) {
        // Keep what the user typed; only the balance the dialogs change is shown anew.
        yuklenen_.alanlar.insert(QStringLiteral("kontor"), u->alanlar.value(QStringLiteral("kontor")));
        kontorEtiketi_->setText(QString::number(u->alanlar.value(QStringLiteral("kontor")).toInt()));
        sekmeleriSifirla();
        sekmeYukle();
    } else {
        formuDoldur(*u);
    }
}

// --- Photograph ---

bool Tpersonelform::resimYukle(const QString &dosya) {
    if (uyeId_ == 0 && !yeni_) return false;
    QString neden;
    const QImage r = resimDosyasiOku(dosya, &neden);
    if (r.isNull()) {
        hata(QStringLiteral("Resim okunamadı: %1").arg(neden));
        return false;
    }
    resim_ = resmiSigdir(r);
    resimDegisti_ = resim_;
    resmiGoster();
    return true;
}

void Tpersonelform::resimTemizle() {
    if (uyeId_ == 0 && !yeni_) return;
    if (resim_.isEmpty() && !resimDegisti_) return;
    resim_.clear();
    resimDegisti_ = QByteArray();
    resmiGoster();
}

// --- Tabs: read when shown ---

void Tpersonelform::sekmeleriSifirla() { yuklenenSekmeler_.clear(); }

void Tpersonelform::sekmeYukle() {
    if (uyeId_ == 0 || yeni_) return;
    QWidget *s = sayfalar_->currentWidget();
    if (sayfalar_->currentIndex() == 0) s = altSayfalar_->currentWidget();
    if (yuklenenSekmeler_.contains(s)) return;
    yuklenenSekmeler_ << s;
    if (s == altSayfalar_->widget(2))
        ilgiYukle();
    else if (s == altSayfalar_->widget(3))
        mesajYukle();
    else if (s == sayfalar_->widget(1))
        uyelikYukle();
    else if (s == sayfalar_->widget(2))
        planYukle();
    else if (s == sayfalar_->widget(3))
        odemeYukle();
    else if (s == sayfalar_->widget(4))
        gecisYukle();
    else if (s == sayfalar_->widget(5))
        kontorYukle();
}

void Tpersonelform::ilgiYukle() {
    Sonuc<QList<Kod>> sol = depo_.verilmemisIlgiAlanlari(uyeId_);
    Sonuc<QList<IlgiAlani>> sag = depo_.ilgiAlanlari(uyeId_);
    if (!sol || !sag) {
        hata(!sol ? sol.hata() : sag.hata());
        return;
    }
    const int solSatir = ilgiSol_->currentRow();
    ilgiSol_->setRowCount(int(sol->size()));
    for (int i = 0; i < sol->size(); ++i) {
        ilgiSol_->setItem(i, 0, hucre(QString::number((*sol)[i].kod), (*sol)[i].kod));
        ilgiSol_->setItem(i, 1, hucre((*sol)[i].ad));
    }
    ilgiSag_->setRowCount(int(sag->size()));
    for (int i = 0; i < sag->size(); ++i) {
        ilgiSag_->setItem(i, 0, hucre(QString::number((*sag)[i].alanId), (*sag)[i].id));
        ilgiSag_->setItem(i, 1, hucre((*sag)[i].aciklama));
    }
    if (ilgiSol_->rowCount() > 0) ilgiSol_->setCurrentCell(std::clamp(solSatir, 0, ilgiSol_->rowCount() - 1), 0);
    if (ilgiSag_->rowCount() > 0) ilgiSag_->setCurrentCell(0, 0);
}

namespace {
// The selected rows' ids, or the current row's when fewer than two are selected.
QList<int> secilenler(QTableWidget *t) {
    QList<int> l;
    const QModelIndexList s = t->selectionModel()->selectedRows();
    if (s.size() >= 2) {
        for (const QModelIndex &i : s) l << satirId(t, i.row());
    } else if (t->currentRow() >= 0) {
        l << satirId(t);
    }
    return l;
}
QList<int> buradanSona(QTableWidget *t) {
    QList<int> l;
    for (int r = std::max(0, t->currentRow()); r < t->rowCount(); ++r) l << satirId(t, r);
    return l;
}
} // namespace

void Tpersonelform::ilgiEkle() {
    if (ilgiSol_->rowCount() == 0) return;
    if (Sonuc<> r = depo_.ilgiAlaniEkle(uyeId_, secilenler(ilgiSol_)); !r) hata(r.hata());
    ilgiYukle();
}

void Tpersonelform::ilgiCikar() {
    if (ilgiSag_->rowCount() == 0) return;
    if (Sonuc<> r = depo_.ilgiAlaniCikar(uyeId_, secilenler(ilgiSag_)); !r) hata(r.hata());
    ilgiYukle();
}

void Tpersonelform::ilgiTumunuEkle() {
    if (ilgiSol_->rowCount() == 0) return;
    if (Sonuc<> r = depo_.ilgiAlaniEkle(uyeId_, buradanSona(ilgiSol_)); !r) hata(r.hata());
    ilgiYukle();
}

void Tpersonelform::ilgiTumunuCikar() {
    if (ilgiSag_->rowCount() == 0) return;
    if (Sonuc<> r = depo_.ilgiAlaniCikar(uyeId_, buradanSona(ilgiSag_)); !r) hata(r.hata());
    ilgiYukle();
}

void Tpersonelform::mesajYukle() {
    Sonuc<QList<UyeMesajPlani>> l = depo_.mesajPlanlari(uyeId_);
    if (!l) return hata(l.hata());
    mesajlar_->setRowCount(int(l->size()));
    for (int i = 0; i < l->size(); ++i) {
        const UyeMesajPlani &m = (*l)[i];
        mesajlar_->setItem(i, 0, hucre(m.mesajAdi, m.id));
        mesajlar_->setItem(i, 1, hucre(tarihMetni(m.tarih)));
        mesajlar_->setItem(i, 2, hucre(m.saat.toString(QStringLiteral("HH:mm"))));
    }
}

void Tpersonelform::uyelikYukle() {
    Sonuc<QList<UyelikKaydi>> l = depo_.uyelikler(uyeId_);
    if (!l) return hata(l.hata());
    uyelikler_->blockSignals(true);
    uyelikler_->setRowCount(int(l->size()));
    for (int i = 0; i < l->size(); ++i) {
        const UyelikKaydi &k = (*l)[i];
        uyelikler_->setItem(i, 0, hucre(k.uyelikAdi, k.id));
        uyelikler_->item(i, 0)->setData(Qt::UserRole + 1, k.uyelikId);
        uyelikler_->item(i, 0)->setData(Qt::UserRole + 2, k.dereceId);
        uyelikler_->setItem(i, 1, hucre(k.dereceAdi));
        uyelikler_->setItem(i, 2, hucre(tarihMetni(k.tarih)));
    }
    uyelikler_->blockSignals(false);
    if (uyelikler_->rowCount() > 0) uyelikler_->setCurrentCell(0, 0);
    uyelikSecildi();
}

void Tpersonelform::uyelikSecildi() {
    QTableWidgetItem *o = uyelikler_->item(std::max(0, uyelikler_->currentRow()), 0);
    if (!o || uyelikler_->currentRow() < 0) {
        uyelikMemo_->clear();
        dereceMemo_->clear();
        return;
    }
    Sonuc<std::pair<QString, QString>> m =
        depo_.uyelikAciklamasi(o->data(Qt::UserRole + 1).toInt(), o->data(Qt::UserRole + 2).toInt());
    if (!m) return;
    uyelikMemo_->setPlainText(m->first);
    dereceMemo_->setPlainText(m->second);
}

void Tpersonelform::planYukle() {
    if (Sonuc<QList<Kod>> k = depo_.kapiGruplari()) kapilar_ = *k;
    if (Sonuc<QList<Kod>> g = depo_.gunSablonlari()) gunSablonlari_ = *g;
    planKapi_->clear();
    planKapi_->addItem(QString(), 0);
    for (const Kod &k : kapilar_) planKapi_->addItem(k.ad, k.id);
    for (QComboBox *c : planGunleri_) {
        c->clear();
        c->addItem(QString(), QVariant());
        for (const Kod &g : gunSablonlari_) c->addItem(g.ad, g.id);
    }
    Sonuc<QList<UyeGirisPlani>> l = depo_.girisPlanlari(uyeId_);
    if (!l) return hata(l.hata());
    const int onceki = planId_;
    planlar_->blockSignals(true);
    planlar_->setRowCount(int(l->size()));
    int secilecek = l->isEmpty() ? -1 : 0;
    for (int i = 0; i < l->size(); ++i) {
        const UyeGirisPlani &p = (*l)[i];
        const QString kapi = kodAdi(kapilar_, p.kapiNo);
        planlar_->setItem(i, 0, hucre(kapi.isEmpty() ? QString::number(p.kapiNo) : kapi, p.id));
        planlar_->setItem(i, 1, hucre(tarihMetni(p.tarihinden)));
        planlar_->setItem(i, 2, hucre(tarihMetni(p.tarihine)));
        auto *o = planlar_->item(i, 0);
        o->setData(Qt::UserRole + 1, p.kapiNo);
        o->setData(Qt::UserRole + 2, p.tarihinden);
        o->setData(Qt::UserRole + 3, p.tarihine);
        o->setData(Qt::UserRole + 4, p.tumGunler);
        QVariantList gunler;
        for (const QVariant &g : p.gunler) gunler << g;
        o->setData(Qt::UserRole + 5, gunler);
        if (p.id == onceki) secilecek = i;
    }
    planlar_->blockSignals(false);
    if (secilecek >= 0) planlar_->setCurrentCell(secilecek, 0);
    planSecildi();
}

void Tpersonelform::planSecildi() {
    QTableWidgetItem *o = planlar_->currentRow() >= 0 ? planlar_->item(planlar_->currentRow(), 0) : nullptr;
    planId_ = o ? o->data(Qt::UserRole).toInt() : 0;
    comboSec(planKapi_, o ? o->data(Qt::UserRole + 1) : QVariant(0));
    planBas_->setText(o ? tarihMetni(o->data(Qt::UserRole + 2).toDate()) : QString());
    planBit_->setText(o ? tarihMetni(o->data(Qt::UserRole + 3).toDate()) : QString());
    sinirsiz_->setChecked(o && o->data(Qt::UserRole + 4).toBool());
    gunKutusu_->setVisible(!sinirsiz_->isChecked());
    const QVariantList gunler = o ? o->data(Qt::UserRole + 5).toList() : QVariantList();
    for (int i = 0; i < 7; ++i) comboSec(planGunleri_[i], gunler.value(i));
}

void Tpersonelform::planEkle() {
    // A new plan belongs to no membership; it starts with limited entry.
    planlar_->blockSignals(true);
    planlar_->clearSelection();
    planlar_->setCurrentCell(-1, -1);
    planlar_->blockSignals(false);
    planId_ = 0;
    comboSec(planKapi_, 0);
    planBas_->setText(tarihMetni(QDate::currentDate()));
    planBit_->clear();
    sinirsiz_->setChecked(false);
    for (QComboBox *c : planGunleri_) c->setCurrentIndex(0);
    planKapi_->setFocus();
}

void Tpersonelform::planKaydet() {
    UyeGirisPlani p;
    p.id = planId_;
    p.kapiNo = planKapi_->currentData().toInt();
    const std::optional<QDate> b = tarihOku(planBas_->text());
    const std::optional<QDate> s = tarihOku(planBit_->text());
    if (!b || !s) return hata(QStringLiteral("Planın tarihi geçerli değil."));
    p.tarihinden = *b;
    p.tarihine = *s;
    p.tumGunler = sinirsiz_->isChecked();
    for (int i = 0; i < 7; ++i) p.gunler[i] = planGunleri_[i]->currentData();
    Sonuc<int> r = depo_.girisPlaniKaydet(uyeId_, p);
    if (!r) return hata(r.hata());
    planId_ = *r;
    planYukle();
}

void Tpersonelform::planSil() {
    if (planId_ == 0 || !soru_(kKayitSil)) return;
    if (Sonuc<> r = depo_.girisPlaniSil(uyeId_, planId_); !r) hata(r.hata());
    planId_ = 0;
    planYukle();
}

void Tpersonelform::odemeYukle() {
    Sonuc<QList<Taksit>> t = depo_.taksitler(uyeId_);
    Sonuc<QList<Odeme>> o = depo_.odemeler(uyeId_);
    if (!t || !o) return hata(!t ? t.hata() : o.hata());
    taksitler_->blockSignals(true);
    taksitler_->setRowCount(int(t->size()));
    Para u, od, k;
    for (int i = 0; i < t->size(); ++i) {
        const Taksit &x = (*t)[i];
        auto *tarih = new QTableWidgetItem(tarihMetni(x.tarih));
        tarih->setData(Qt::UserRole, x.id);
        taksitler_->setItem(i, 0, tarih);
        taksitler_->setItem(i, 1, paraHucresi(x.ucret, true));
        taksitler_->setItem(i, 2, paraHucresi(x.odenen));
        taksitler_->setItem(i, 3, paraHucresi(x.kalan));
        taksitler_->setItem(i, 4, new QTableWidgetItem(x.aciklama));
        u += x.ucret;
        od += x.odenen;
        k += x.kalan;
    }
    taksitler_->blockSignals(false);
    taksitToplam_->setText(QStringLiteral("Toplam : %1    Ücret: %2    Ödenen: %3    Kalan: %4")
                               .arg(t->size())
                               .arg(u.metin(), od.metin(), k.metin()));
    odemeler_->setRowCount(int(o->size()));
    Para toplam, dagitilmayan;
    for (int i = 0; i < o->size(); ++i) {
        const Odeme &x = (*o)[i];
        odemeler_->setItem(i, 0, hucre(tarihMetni(x.tarih), x.id));
        odemeler_->setItem(i, 1, paraHucresi(x.ucret));
        // A payment that went to no instalment (an overpayment, or paid while
        // nothing was due) says so: it is money the member has in hand.
        const bool acikta = x.odemePlanId < 0;
        odemeler_->setItem(i, 2, hucre(acikta ? QStringLiteral("Taksite dağıtılmadı") : QString()));
        if (acikta) {
            dagitilmayan += x.ucret;
            for (int c = 0; c < 3; ++c) odemeler_->item(i, c)->setForeground(QColor(0xB0, 0x4A, 0x00));
        }
        toplam += x.ucret;
    }
    QString alt = QStringLiteral("Toplam : %1    Ücret: %2").arg(o->size()).arg(toplam.metin());
    if (dagitilmayan > Para()) alt += QStringLiteral("    Taksite dağıtılmayan: %1").arg(dagitilmayan.metin());
    odemeToplam_->setText(alt);
}

void Tpersonelform::taksitDegisti(int satir, int) {
    Taksit t;
    t.id = satirId(taksitler_, satir);
    const std::optional<QDate> d = tarihOku(taksitler_->item(satir, 0)->text());
    // An amount left as shown keeps its stored thousandths (another cell of the row was edited).
    const QTableWidgetItem *ucret = taksitler_->item(satir, 1);
    const Para saklanan = Para::binde(ucret->data(Qt::UserRole).toLongLong());
    const Sonuc<Para> u =
        ucret->text() == saklanan.metin() ? Sonuc<Para>(saklanan) : tutarCoz(ucret->text(), QStringLiteral("Ücret"));
    if (!d || !d->isValid() || !u) {
        hata(!u ? u.hata() : QStringLiteral("Taksit tarihi geçerli değil."));
        QTimer::singleShot(0, this, [this] { odemeYukle(); });
        return;
    }
    t.tarih = *d;
    t.ucret = *u;
    t.aciklama = taksitler_->item(satir, 4) ? taksitler_->item(satir, 4)->text() : QString();
    if (Sonuc<> r = depo_.taksitDegistir(uyeId_, t); !r) hata(r.hata());
    QTimer::singleShot(0, this, [this] { odemeYukle(); });
}

void Tpersonelform::gecisYukle() {
    if (Sonuc<QList<Kod>> k = depo_.kapiGruplari()) kapilar_ = *k;
    if (Sonuc<QList<CihazSecenegi>> c = depo_.cihazlar()) cihazlar_ = *c;
    Sonuc<QList<Gecis>> l = depo_.gecisler(uyeId_);
    if (!l) return hata(l.hata());
    gecisler_->setRowCount(int(l->size()));
    for (int i = 0; i < l->size(); ++i) {
        const Gecis &g = (*l)[i];
        QString cihaz = QString::number(g.cihaz);
        for (const CihazSecenegi &c : cihazlar_)
            if (c.cihazno == g.cihaz)
                cihaz = c.ad + (c.girisCikis == 1   ? QStringLiteral(" (Giriş)")
                                : c.girisCikis == 2 ? QStringLiteral(" (Çıkış)")
                                                    : QString());
        gecisler_->setItem(i, 0, hucre(tarihMetni(g.tarih), g.id));
        gecisler_->item(i, 0)->setData(Qt::UserRole + 1, QVariantList{g.tarih, g.saat, g.izin, g.kapi, g.cihaz, g.mesaj});
        gecisler_->setItem(i, 1, hucre(g.saat.toString(QStringLiteral("HH:mm"))));
        gecisler_->setItem(i, 2, hucre(g.izin == 1 ? QStringLiteral("İzin verildi ") : QStringLiteral("İzin verilmedi")));
        gecisler_->setItem(i, 3, hucre(kodAdi(kapilar_, g.kapi)));
        gecisler_->setItem(i, 4, hucre(cihaz));
        gecisler_->setItem(i, 5, hucre(gecisMesaji(g.mesaj)));
    }
}

void Tpersonelform::gecisDuzenle(bool yeni) {
    Gecis g;
    g.tarih = QDate::currentDate();
    g.saat = QTime::currentTime();
    if (!yeni) {
        g.id = satirId(gecisler_);
        if (g.id == 0) return;
        const QVariantList v = gecisler_->item(gecisler_->currentRow(), 0)->data(Qt::UserRole + 1).toList();
        g.tarih = v.value(0).toDate();
        g.saat = v.value(1).toTime();
        g.izin = v.value(2).toInt();
        g.kapi = v.value(3).toInt();
        g.cihaz = v.value(4).toInt();
        g.mesaj = v.value(5).toInt();
    }
    QDialog d(this);
    d.setObjectName(QStringLiteral("gecisDialog"));
    d.setWindowTitle(yeni ? QStringLiteral("Geçiş Ekle") : QStringLiteral("Geçiş Düzenle"));
    auto *f = new QFormLayout(&d);
    auto *tarih = new QDateEdit(g.tarih, &d);
    tarih->setCalendarPopup(true);
    tarih->setDisplayFormat(kTarihBicimi);
    auto *saat = new QTimeEdit(g.saat, &d);
    saat->setDisplayFormat(QStringLiteral("HH:mm"));
    auto *izin = new QComboBox(&d);
    izin->addItem(QStringLiteral("İzin verildi "), 1);
    izin->addItem(QStringLiteral("İzin verilmedi"), 2);
    comboSec(izin, g.izin);
    auto *kapi = new QComboBox(&d);
    kapi->addItem(QString(), -1);
    for (const Kod &k : kapilar_) kapi->addItem(k.ad, k.id);
    comboSec(kapi, g.kapi);
    auto *cihaz = new QComboBox(&d);
    cihaz->addItem(QString(), 0);
    for (const CihazSecenegi &c : cihazlar_) cihaz->addItem(QStringLiteral("%1 - %2").arg(c.cihazno).arg(c.ad), c.cihazno);
    comboSec(cihaz, g.cihaz);
    auto *mesaj = new QComboBox(&d);
    for (int k : {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 30}) mesaj->addItem(gecisMesaji(k), k);
    comboSec(mesaj, g.mesaj);
    f->addRow(QStringLiteral("Tarih"), tarih);
    f->addRow(QStringLiteral("Saat"), saat);
    f->addRow(QStringLiteral("Durum"), izin);
    f->addRow(QStringLiteral("Kapı"), kapi);
    f->addRow(QStringLiteral("Cihaz"), cihaz);
    f->addRow(QStringLiteral("Açıklama"), mesaj);
    auto *b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    b->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Kaydet"));
    b->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Vazgeç"));
    f->addRow(b);
    connect(b, &QDialogButtonBox::accepted, &d, [&] {
        g.tarih = tarih->date();
        g.saat = saat->time();
        g.izin = izin->currentData().toInt();
        g.kapi = kapi->currentData().toInt();
        g.cihaz = cihaz->currentData().toInt();
        g.mesaj = mesaj->currentData().toInt();
        Sonuc<int> r = depo_.gecisKaydet(uyeId_, g);
        if (!r) {
            hata(r.hata());
            return;
        }
        d.accept();
    });
    connect(b, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    if (d.exec() == QDialog::Accepted) gecisYukle();
}

void Tpersonelform::kontorYukle() {
    Sonuc<QList<KontorKaydi>> l = depo_.kontorlar(uyeId_);
    if (!l) return hata(l.hata());
    kontorlar_->setRowCount(int(l->size()));
    for (int i = 0; i < l->size(); ++i) {
        kontorlar_->setItem(i, 0, hucre(tarihMetni((*l)[i].tarih), (*l)[i].id));
        kontorlar_->setItem(i, 1, hucre(QString::number((*l)[i].miktar)));
    }
}

} // namespace velkora::desk
