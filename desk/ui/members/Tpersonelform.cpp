/*
 * Joins the member list on the left with the card of one member on the right. kart_ holds the
 * shown member and its state, editorler_ the input fields, and uyeler_ with model_ the searchable
 * list, which a worker thread reads. A focus change goes through odakDegisti and a short timer to
 * detayGoster, then formuGoster fills the form. Anything that would leave the card first asks
 * birakilabilir, which saves, discards or stays. Tabs with rows of their own are read when first
 * shown, and odakGeriAliniyor_ marks focus moves made by code.
 */
#include "desk/ui/members/Tpersonelform.h"

#include "desk/ui/Mesajlar.h"
#include "desk/ui/members/GenelSekmesi.h"
#include "desk/ui/members/GirisPlaniSekmesi.h"
#include "desk/ui/members/HareketSekmesi.h"
#include "desk/ui/members/IlgiSekmesi.h"
#include "desk/ui/members/KontorSekmesi.h"
#include "desk/ui/members/OdemeSekmesi.h"
#include "desk/ui/members/OzlukSekmesi.h"
#include "desk/ui/members/UyeListeModeli.h"
#include "desk/ui/members/UyeMesajSekmesi.h"
#include "desk/ui/members/UyeResmi.h"
#include "desk/ui/members/UyelikSekmesi.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace velkora::desk {

namespace {
const QString kUyari = QStringLiteral("UYARI");
} // namespace

// --- Construction ---

Tpersonelform::Tpersonelform(UyeDeposu &depo, QWidget *ebeveyn)
    : QDialog(ebeveyn), depo_(depo),
      kart_(depo), ortam_{depo,
                          [this] { return kart_.uyeId(); },
                          [this](const QString &m) { hata(m); },
                          [this](const QString &m) { return soru_(m); },
                          [this](const std::function<void(int)> &k, const QString &b) { kanca(k, b); },
                          [this] { uyeTazele(); }} {
    setObjectName(QStringLiteral("Tpersonelform"));
    setWindowTitle(QStringLiteral("Üye Kartları"));
    resize(1180, 720);
    // The hooks in ortam_ reach these through the form at the moment of the call, so the tabs also
    // use a function that replaces one of them later.
    mesaj_ = [this](const QString &b, const QString &m) { mesajGoster(this, QMessageBox::Warning, b, m); };
    soru_ = [this](const QString &m) { return evetMi(this, QMessageBox::Warning, QString(), m); };
    kaydetSorusu_ = [this] {
        QMessageBox k(QMessageBox::Warning, kUyari,
                      QStringLiteral("Üye kartında kaydedilmemiş değişiklikler var. "
                                     "Kaydedilsin mi?"),
                      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
        k.button(QMessageBox::Save)->setText(QStringLiteral("Kaydet"));
        k.button(QMessageBox::Discard)->setText(QStringLiteral("Kaydetme"));
        k.button(QMessageBox::Cancel)->setText(QStringLiteral("Vazgeç"));
        return QMessageBox::StandardButton(k.exec());
    };
    using uyekarti::buton;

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
    nav->addWidget(buton(this, QStringLiteral("Yeni"), QStringLiteral("uyeYeni"), [this] { yeniUye(); }));
    nav->addWidget(buton(this, QStringLiteral("Kaydet"), QStringLiteral("uyeKaydet"), [this] { kaydet(); }));
    nav->addWidget(buton(this, QStringLiteral("Vazgeç"), QStringLiteral("uyeVazgec"), [this] { vazgec(); }));
    nav->addWidget(buton(this, QStringLiteral("Sil"), QStringLiteral("uyeSil"), [this] { uyeSil(); }));
    sk->addLayout(nav);
    sk->addWidget(buton(this, QStringLiteral("Silinen Üyeler"), QStringLiteral("SilinenPersonelButon"), [this] {
        // The archive can bring members back, so the open card is settled first and the whole list
        // is read again afterwards.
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
    genel_ = new GenelSekmesi(editorler_);
    genel_->resimSecildi = [this](const QString &d) { resimYukle(d); };
    genel_->resimTemizlendi = [this] { resimTemizle(); };
    ilgi_ = new IlgiSekmesi(ortam_, ilgiAlaniKodlari);
    auto *mesajlar = new UyeMesajSekmesi(ortam_, mesajPlaniEkle, mesajPlaniDuzenle);
    altSayfalar_->addTab(genel_, QStringLiteral("Genel Bilgiler"));
    altSayfalar_->addTab(new OzlukSekmesi(editorler_), QStringLiteral("Özlük Bilgileri"));
    altSayfalar_->addTab(ilgi_, QStringLiteral("İlgi Alanları"));
    altSayfalar_->addTab(mesajlar, QStringLiteral("Mesaj ve Uyarılar"));
    ub->addWidget(altSayfalar_);
    auto *uyelik = new UyelikSekmesi(ortam_, uyelikEkle, uyelikDuzenle);
    auto *plan = new GirisPlaniSekmesi(ortam_);
    auto *odeme = new OdemeSekmesi(ortam_, odemeYap);
    auto *hareket = new HareketSekmesi(ortam_);
    // The iskonto field comes from the same editorler_ as the fields of the first page, although
    // it is placed on this tab.
    kontor_ = new KontorSekmesi(ortam_, editorler_.olustur(QStringLiteral("iskonto"), this), kontorSat);
    sayfalar_->addTab(uyeBilgi, QStringLiteral("Üye Bilgileri   "));
    sayfalar_->addTab(uyelik, QStringLiteral("Üyelik Alanları"));
    sayfalar_->addTab(plan, QStringLiteral("Giriş Planları "));
    sayfalar_->addTab(odeme, QStringLiteral("Ödemeler "));
    sayfalar_->addTab(hareket, QStringLiteral("Hareketler"));
    sayfalar_->addTab(kontor_, QStringLiteral("Kontör Bilgileri"));
    // These tabs show rows that belong to a member, and formuTemizle empties them through this
    // list. The general and personal pages are missing because editorler_ and genel_ clear their
    // contents.
    sekmeler_ = {ilgi_, mesajlar, uyelik, plan, odeme, hareket, kontor_};
    bol->addWidget(sayfalar_);
    bol->setStretchFactor(1, 3);

    detayZamanlayici_ = new QTimer(this);
    detayZamanlayici_->setSingleShot(true);
    // Each start begins the 150 ms again, so running down the list with an arrow key reads just
    // the member where it stops. Five moves 50 ms apart give one read, 150 ms after the last.
    detayZamanlayici_->setInterval(150);
    connect(detayZamanlayici_, &QTimer::timeout, this, &Tpersonelform::detayGoster);
    connect(&listeIzleyici_, &QFutureWatcher<ListeCevabi>::finished, this, &Tpersonelform::listeGeldi);
    listeYeniden_ = new QTimer(this);
    listeYeniden_->setSingleShot(true);
    listeYeniden_->setInterval(3000);
    connect(listeYeniden_, &QTimer::timeout, this, &Tpersonelform::yenile);
    // When the connection returns while a retry is pending, the list is read right away instead of
    // after the rest of the 3 seconds. Without a pending retry nothing happens.
    depo_.baglantiGelince(this, [this] {
        if (listeYeniden_->isActive()) {
            listeYeniden_->stop();
            yenile();
        }
    });
    connect(ara_, &QLineEdit::textChanged, this, [this] { filtrele(); });
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(liste_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { odakDegisti(); });
    connect(sayfalar_, &QTabWidget::currentChanged, this, [this] { sekmeYukle(); });
    connect(altSayfalar_, &QTabWidget::currentChanged, this, [this] { sekmeYukle(); });
    // Must follow the building of all pages, as it clears the tabs and disables some of them by
    // index.
    formuTemizle();
}

Tpersonelform::~Tpersonelform() {
    // A list read still running ends on its own connection first.
    listeIzleyici_.waitForFinished();
}

QLabel *Tpersonelform::resimKutusu() const { return genel_->resimKutusu(); }

QWidget *Tpersonelform::alan(const QString &kolon) const { return editorler_.alan(kolon); }

// Shows the focused member. It does nothing while a new card is open or when that member is
// already shown, so a late timer shot cannot overwrite either. Unsaved changes are not asked about
// here; odakDegisti has done that before starting the timer.
void Tpersonelform::detayGoster() {
    if (kart_.yeni()) return;
    const int id = liste_->currentIndex().data(Qt::UserRole).toInt();
    if (id <= 0 || id == kart_.uyeId()) return;
    if (Sonuc<> r = kart_.sec(id); !r) return hata(r.hata());
    formuGoster();
}

// Runs a window supplied from outside with the current member id and refreshes the member once it
// returns, since that window may have changed the data. An unset function gives a message instead
// of a call that would throw.
void Tpersonelform::kanca(const std::function<void(int)> &k, const QString &baslik) {
    if (!k) {
        mesaj_(QString(), QStringLiteral("\"%1\" penceresi bu sürümde yok.").arg(baslik));
        return;
    }
    k(kart_.uyeId());
    uyeTazele();
}

// --- List and focus ---

void Tpersonelform::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // A window gets a show event each time it is shown again; the first page and the first list
    // read belong to the first one.
    if (acildi_) return;
    acildi_ = true;
    sayfalar_->setCurrentIndex(0);
    yenile();
}

// Starts a background read of the list, one at a time. However many calls arrive during a read,
// they lead to a single further one.
void Tpersonelform::yenile() {
    if (listeBekleniyor_) {
        listeTekrar_ = true; // one more read when this one is back
        return;
    }
    listeBekleniyor_ = true;
    // This read takes the place of a waiting retry.
    listeYeniden_->stop();
    // While the server is unreachable its notice stays during retries; otherwise the label would
    // switch between two texts every few seconds.
    if (!listeDurumu_->isVisible() || listeDurumu_->text() != kListeSunucuYok)
        listeDurumu_->setText(QStringLiteral("Üye listesi yükleniyor..."));
    listeDurumu_->show();
    liste_->setCursor(Qt::BusyCursor);
    // The settings are copied here and captured by value, so the worker touches neither the form
    // nor depo_.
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
    // A newer read was asked for while this one ran, so its result may be out of date and is
    // dropped. A member deleted in the meantime could otherwise come back into the list.
    if (listeTekrar_) {
        listeTekrar_ = false;
        yenile();
        return;
    }
    liste_->unsetCursor();
    ListeCevabi c = listeIzleyici_.result();
    // The rows already shown stay in place during the wait.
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
    // Done before a member can be shown below, so the group choices are there when formuGoster
    // fills the fields.
    editorler_.gruplariDoldur(c.veri.gruplar);
    const int onceki = kart_.uyeId();
    uyeler_.doldur(std::move(c.veri.satirlar));
    // What was typed into the search box meanwhile is applied now.
    model_->ayarla(uyeler_.ara(ara_->text()));
    // The user is entering a new member; the list is renewed behind the form and no member is
    // opened over it.
    if (kart_.yeni()) return;
    if (onceki > 0 && model_->satirBul(onceki) >= 0) {
        // The member is still listed: its row is focused again but the form is not filled, so
        // unsaved typing survives a list refresh.
        listeyeSec(onceki);
    } else if (model_->rowCount() > 0) {
        liste_->setCurrentIndex(model_->index(0, 0));
        // Setting the index can start the detail timer through odakDegisti. The first member is
        // shown at once here, so the delayed read is not needed.
        detayZamanlayici_->stop();
        detayGoster();
    } else {
        formuTemizle();
    }
}

int Tpersonelform::gorunenUyeSayisi() const { return model_->rowCount(); }

void Tpersonelform::filtrele() {
    model_->ayarla(uyeler_.ara(ara_->text()));
    const int r = model_->satirBul(kart_.uyeId());
    // odakDegisti would take these moves for the user's own and ask about unsaved changes at each
    // typed letter.
    odakGeriAliniyor_ = true;
    // While a member is being edited the focus stays with it; otherwise the
    // first member found is focused (details follow after a short pause).
    if (degistiMi() || kart_.yeni()) {
        if (r >= 0) liste_->setCurrentIndex(model_->index(r, 0));
        odakGeriAliniyor_ = false;
        return;
    }
    // If the shown member is in row 4 of the result, row 4 is focused and nothing is read. If it
    // was filtered out, row 0 is focused and the timer opens that member.
    liste_->setCurrentIndex(model_->index(r >= 0 ? r : 0, 0));
    odakGeriAliniyor_ = false;
    if (r < 0 && model_->rowCount() > 0) detayZamanlayici_->start();
}

// Handles a move to another row by the user. The card may refuse to be left, in which case the
// focus goes back to the member still in the form.
void Tpersonelform::odakDegisti() {
    if (odakGeriAliniyor_) return;
    const int id = liste_->currentIndex().data(Qt::UserRole).toInt();
    if (id == kart_.uyeId() && !kart_.yeni()) return;
    // Must be read before birakilabilir, which saves or discards the changes and so loses the
    // answer.
    const bool soruldu = degistiMi();
    if (!birakilabilir()) {
        odakGeriAliniyor_ = true;
        const int r = model_->satirBul(kart_.uyeId());
        // With a filter that hides the shown member there is no row to return to, so the list is
        // left without a current one.
        liste_->setCurrentIndex(r >= 0 ? model_->index(r, 0) : QModelIndex());
        odakGeriAliniyor_ = false;
        QTimer::singleShot(0, this, [this] { secimiEsitle(); });
        return;
    }
    // No question was shown, so the list is as it was and the usual delayed read is enough.
    if (!soruldu) {
        detayZamanlayici_->start();
        return;
    }
    // The question may have saved the member and refreshed the list under the
    // view: the member the user went to is focused again and shown at once.
    detayZamanlayici_->stop();
    if (id > 0 && model_->satirBul(id) >= 0) {
        listeyeSec(id);
        if (Sonuc<> r = kart_.sec(id)) formuGoster();
        else hata(r.hata());
    }
    // The click that asked is still being handled by the view and selects the
    // row under the mouse afterwards; the highlight follows the form then.
    QTimer::singleShot(0, this, [this] { secimiEsitle(); });
}

// Brings the highlight back to the member in the form. Called from a zero timer, it looks at the
// state afresh: a new or empty card, a hidden row or a highlight that is already right needs
// nothing.
void Tpersonelform::secimiEsitle() {
    if (kart_.yeni() || kart_.uyeId() <= 0) return;
    const int r = model_->satirBul(kart_.uyeId());
    if (r < 0) return;
    const QModelIndexList secili = liste_->selectionModel()->selectedRows();
    if (liste_->currentIndex().row() == r && secili.size() == 1 && secili.first().row() == r) return;
    liste_->selectionModel()->clearSelection();
    listeyeSec(kart_.uyeId());
}

// Opens a member on request of the code and returns true if it is shown at the end. It returns
// false when the user stays on the current card, when the filtered list lacks the member, or when
// reading fails.
bool Tpersonelform::uyeSec(int id) {
    if (id == kart_.uyeId() && !kart_.yeni()) return true;
    if (!birakilabilir()) return false;
    // Looked up after birakilabilir, because saving there can refresh the list and move rows.
    const int r = model_->satirBul(id);
    if (r < 0) return false;
    odakGeriAliniyor_ = true;
    liste_->setCurrentIndex(model_->index(r, 0));
    odakGeriAliniyor_ = false;
    detayZamanlayici_->stop();
    if (Sonuc<> s = kart_.sec(id); !s) {
        hata(s.hata());
        return false;
    }
    formuGoster();
    return true;
}

// Moves focus and view to a member without opening it; a member hidden by the search leaves the
// focus where it is.
void Tpersonelform::listeyeSec(int id) {
    const int r = model_->satirBul(id);
    odakGeriAliniyor_ = true;
    if (r >= 0) {
        liste_->setCurrentIndex(model_->index(r, 0));
        liste_->scrollTo(model_->index(r, 0));
    }
    odakGeriAliniyor_ = false;
}

// Settles the current card before anything replaces it, and returns true if the caller may go on.
// kart_.birak decides whether the question is needed and calls back for the answer. A failed save
// shows the error and keeps the user on the card.
bool Tpersonelform::birakilabilir() {
    // Taken beforehand, since birak may change the state of the card.
    const bool yeniydi = kart_.yeni();
    const Sonuc<Birakma> b = kart_.birak(editorler_.girdiler(), [this] {
        switch (kaydetSorusu_()) {
        case QMessageBox::Save: return BirakmaCevabi::Kaydet;
        case QMessageBox::Discard: return BirakmaCevabi::Kaydetme;
        // Closing the question with Escape counts as cancel, like the button.
        default: return BirakmaCevabi::Vazgec;
        }
    });
    if (!b) {
        kayitHatasi(b.hata(), b.tur());
        return false;
    }
    switch (*b) {
    case Birakma::Serbest:
        if (yeniydi) formuTemizle();
        return true;
    case Birakma::Kaydedildi:
        // The list row comes first, as it may show the saved names; the form is then filled from
        // the stored card.
        satiriTazele(kart_.uyeId());
        formuGoster();
        return true;
    case Birakma::Atildi:
        // A discarded new card leaves nothing to show, while an existing member gets its loaded
        // values back.
        if (kart_.bos()) formuTemizle();
        else formuGoster();
        return true;
    case Birakma::Kaldi: break;
    }
    return false;
}

// Escape and the close button of the window both arrive here, so a card with open changes keeps
// the dialog from closing.
void Tpersonelform::reject() {
    if (!birakilabilir()) return;
    QDialog::reject();
}

// --- The form ---

void Tpersonelform::formuGoster() {
    // Overwrites whatever is typed with the loaded values, so callers save or discard changes
    // first.
    editorler_.doldur(kart_.yuklenen());
    kontor_->setBakiye(kart_.yuklenen().alanlar.value(QStringLiteral("kontor")));
    genel_->resmiGoster(kart_.resim());
    for (int i = 1; i < sayfalar_->count(); ++i) sayfalar_->widget(i)->setEnabled(true);
    // Inner tabs 2 and 3 are the interest areas and the messages. Their rows need a stored member,
    // while tabs 0 and 1 hold plain fields. Adding or moving a tab changes these numbers here and
    // in formuTemizle.
    altSayfalar_->widget(2)->setEnabled(true);
    altSayfalar_->widget(3)->setEnabled(true);
    // What the tabs hold may belong to the previous member or be outdated. The visible one is read
    // now, the others when they are opened.
    yuklenenSekmeler_.clear();
    sekmeYukle();
}

// Leaves the form with no member at all. The list and its focus are not touched, which vazgec
// relies on.
void Tpersonelform::formuTemizle() {
    kart_.temizle();
    editorler_.temizle();
    kontor_->setBakiye(0);
    genel_->resmiGoster({});
    yuklenenSekmeler_.clear();
    for (UyeSekmesi *s : sekmeler_) s->temizle();
    // The tabs of a member's rows wait until the member is saved.
    for (int i = 1; i < sayfalar_->count(); ++i) sayfalar_->widget(i)->setEnabled(false);
    altSayfalar_->widget(2)->setEnabled(false);
    altSayfalar_->widget(3)->setEnabled(false);
}

Sonuc<QVariantMap> Tpersonelform::degisenler() const { return kart_.degisenler(editorler_.girdiler()); }

bool Tpersonelform::degistiMi() const { return kart_.degistiMi(editorler_.girdiler()); }

void Tpersonelform::hata(const QString &metin) { mesaj_(kUyari, metin); }

// The error kind picks the field that gets the focus, so the user can correct it at once. Other
// kinds give the message alone.
void Tpersonelform::kayitHatasi(const QString &metin, int tur) {
    hata(metin);
    if (tur == kKartNoHatasi) alan(QStringLiteral("kartno"))->setFocus();
    else if (tur == kBaslangicHatasi) alan(QStringLiteral("giristarihi"))->setFocus();
}

void Tpersonelform::yeniUye() {
    if (!birakilabilir()) return;
    detayZamanlayici_->stop();
    // Has to come before yeniBaslat, because it empties kart_ and would end the new card again. It
    // also keeps the row tabs disabled.
    formuTemizle();
    kart_.yeniBaslat();
    // A new membership starts today unless the user types another date.
    if (auto *l = qobject_cast<QLineEdit *>(alan(QStringLiteral("giristarihi"))))
        l->setText(uyekarti::tarihMetni(QDate::currentDate()));
    sayfalar_->setCurrentIndex(0);
    altSayfalar_->setCurrentIndex(0);
    odakGeriAliniyor_ = true;
    // Removes the highlight but not the current index, so the list still knows which member was
    // focused before.
    liste_->clearSelection();
    odakGeriAliniyor_ = false;
    alan(QStringLiteral("kartno"))->setFocus();
}

// Saves the card and returns false if there is none or the store refuses; the typed values then
// stay for correction. On success the list row is renewed and the form filled again.
bool Tpersonelform::kaydet() {
    if (kart_.bos()) return false;
    const Sonuc<int> r = kart_.kaydet(editorler_.girdiler());
    if (!r) {
        kayitHatasi(r.hata(), r.tur());
        return false;
    }
    satiriTazele(*r);
    formuGoster();
    return true;
}

void Tpersonelform::vazgec() {
    if (kart_.yeni()) {
        formuTemizle();
        // clearSelection in yeniUye left the current index alone, so cancelling a new card leads
        // back to the member that was open before.
        const int id = liste_->currentIndex().data(Qt::UserRole).toInt();
        if (id > 0) uyeSec(id);
        return;
    }
    if (kart_.bos()) return;
    kart_.degisiklikleriAt();
    formuGoster();
}

void Tpersonelform::uyeSil() {
    // A card that was never saved has nothing to delete, so it is just cancelled.
    if (kart_.yeni()) {
        vazgec();
        return;
    }
    if (kart_.bos()) return;
    if (!soru_(QStringLiteral("Bu üyeyi silmek istediğinizden emin misiniz? "))) return;
    const int id = kart_.uyeId();
    if (Sonuc<> r = depo_.sil(id); !r) {
        hata(r.hata());
        return;
    }
    // Remembered before the member leaves the list, to choose its neighbour below.
    const int satir = model_->satirBul(id);
    // A list read under way may have started before this change: read again.
    if (listeBekleniyor_) listeTekrar_ = true;
    uyeler_.cikar(id);
    model_->ayarla(uyeler_.ara(ara_->text()));
    // The card must be empty before uyeSec; otherwise birakilabilir could offer to save the member
    // just deleted.
    formuTemizle();
    if (model_->rowCount() > 0) {
        // The next member moves into the freed row. After deleting row 4 of five, min(4, 3) gives
        // row 3, the new last one; a member hidden by the filter has row -1, which becomes 0.
        const int r = std::min(std::max(satir, 0), model_->rowCount() - 1);
        uyeSec(model_->index(r, 0).data(Qt::UserRole).toInt());
    }
}

// Renews a single list row, so a save does not need the whole list. If that read fails, the old
// row stays without a message.
void Tpersonelform::satiriTazele(int id) {
    Sonuc<std::optional<UyeListeSatiri>> s = depo_.listeSatiri(id);
    if (!s) return;
    // The running list read may hold the old row and would put it back, so it is repeated.
    if (listeBekleniyor_) listeTekrar_ = true;
    if (*s) uyeler_.ekleVeyaGuncelle(**s);
    else uyeler_.cikar(id);
    // The search is applied again because the changed member may no longer match it, or may match
    // now.
    model_->ayarla(uyeler_.ara(ara_->text()));
    listeyeSec(id);
}

// Called after a tab or another window has changed data of the shown member. A new or empty card
// has nothing stored to read.
void Tpersonelform::uyeTazele() {
    if (kart_.bos() || kart_.yeni()) return;
    satiriTazele(kart_.uyeId());
    Sonuc<Uye> u = depo_.oku(kart_.uyeId());
    if (!u) {
        // Gone meanwhile (archived at another station).
        hata(u.hata());
        formuTemizle();
        return;
    }
    if (degistiMi()) {
        // Keep what the user typed; only the balance the dialogs change is shown anew.
        kart_.bakiyeyiAl(u->alanlar.value(QStringLiteral("kontor")));
        kontor_->setBakiye(u->alanlar.value(QStringLiteral("kontor")));
        // The form is not refilled here, so the tabs must be marked unread separately; otherwise a
        // change made in a window would not appear in their rows.
        yuklenenSekmeler_.clear();
        sekmeYukle();
    } else {
        kart_.goster(*u);
        formuGoster();
    }
}

// --- Photograph ---

bool Tpersonelform::resimYukle(const QString &dosya) {
    // Without a card there is nothing the picture could belong to.
    if (kart_.bos()) return false;
    QString neden;
    const QImage r = resimDosyasiOku(dosya, &neden);
    if (r.isNull()) {
        hata(QStringLiteral("Resim okunamadı: %1").arg(neden));
        return false;
    }
    // The picture is scaled before it goes into the card, and the preview is drawn from the card,
    // so the user sees what it holds.
    kart_.resimKoy(resmiSigdir(r));
    genel_->resmiGoster(kart_.resim());
    return true;
}

void Tpersonelform::resimTemizle() {
    // Redraws only if the card reports a change.
    if (kart_.resmiSil()) genel_->resmiGoster(kart_.resim());
}

// --- Tabs: read when shown ---

void Tpersonelform::sekmeYukle() {
    // Also called on plain tab switches, when there may be no stored member to read rows for.
    if (kart_.bos() || kart_.yeni()) return;
    // The first page is a container, so its visible inner tab is the one to load.
    QWidget *s = sayfalar_->currentIndex() == 0 ? altSayfalar_->currentWidget() : sayfalar_->currentWidget();
    if (yuklenenSekmeler_.contains(s)) return;
    // Marked before loading, so a repeated call during yukle does not read again. A tab whose read
    // failed is tried again after the next refresh of the member.
    yuklenenSekmeler_ << s;
    // The personal page is a plain QWidget, so the cast gives null and nothing is read; editorler_
    // has filled its fields already.
    if (auto *t = dynamic_cast<UyeSekmesi *>(s)) t->yukle();
}

void Tpersonelform::ilgiEkle() { ilgi_->ekle(); }
void Tpersonelform::ilgiCikar() { ilgi_->cikar(); }
void Tpersonelform::ilgiTumunuEkle() { ilgi_->tumunuEkle(); }
void Tpersonelform::ilgiTumunuCikar() { ilgi_->tumunuCikar(); }

} // namespace velkora::desk
