/*
 * Shows three linked tables in a dialog: visitors matching a search, the visits of the chosen
 * visitor, and passages. Loading runs one way: z_filtre ends in ziyaretleriYukle, which ends in
 * filtrele, so a refresh at one level also refreshes the levels below it. ziyaretListesi_ and
 * gecisListesi_ mirror the rows of their tables by index, and the selected visit or passage is
 * looked up through them; the visitor is known by the id kept in its cell. A passage that is
 * added, corrected or deleted goes through ortam_.depo, and filtrele then reads the list again.
 */
#include "desk/ui/visitors/Tz_giriscikisform.h"

#include "desk/main/AkisVerileri.h"
#include "desk/ui/visitors/Tziyaretcisecform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace velkora::desk {

Tz_giriscikisform::Tz_giriscikisform(ZiyaretOrtami &ortam, QWidget *ebeveyn) : QDialog(ebeveyn), ortam_(ortam) {
    setObjectName(QStringLiteral("Tz_giriscikisform"));
    setWindowTitle(QStringLiteral("Ziyaret sırasında yapılan giriş çıkışlar"));
    resize(980, 600);
    auto *ana = new QHBoxLayout(this);
    auto *sol = new QVBoxLayout;
    sol->addWidget(new QLabel(QStringLiteral("Ziyaretçi Adı veya Kimlik No"), this));
    arama_ = new QLineEdit(this);
    arama_->setObjectName(QStringLiteral("ziyaretciAra"));
    buyukHarfKutusu(arama_);
    sol->addWidget(arama_);
    ziyaretciler_ = new QTableWidget(this);
    ziyaretciler_->setObjectName(QStringLiteral("ziyaretciler"));
    saltOkunurIzgara(ziyaretciler_, {QStringLiteral("Adı Soyadı"), QStringLiteral("Kimlik No")});
    ziyaretciler_->setColumnWidth(0, 170);
    sol->addWidget(ziyaretciler_, 2);
    sol->addWidget(new QLabel(QStringLiteral("Ziyaretçinin yaptığı ziyaretler"), this));
    ziyaretler_ = new QTableWidget(this);
    ziyaretler_->setObjectName(QStringLiteral("ziyaretler"));
    saltOkunurIzgara(ziyaretler_, {QStringLiteral("Kart No"), QStringLiteral("Ziyaretçi"), QStringLiteral("Tarih")});
    sol->addWidget(ziyaretler_, 1);
    ana->addLayout(sol, 2);

    auto *sag = new QVBoxLayout;
    tumu_ = new QCheckBox(QStringLiteral("Seçilen ziyaretçinin Tüm ziyaretlerine ait Giriş Çıkış kayıtlarını göster"), this);
    sag->addWidget(tumu_);
    sag->addWidget(new QLabel(QStringLiteral("Ziyaret sırasında yapılan Giriş Çıkışlar"), this));
    auto *nav = new QHBoxLayout;
    for (const char *b : {"Ekle", "Sil", "Düzenle", "Yenile"}) {
        auto *p = new QPushButton(QString::fromUtf8(b), this);
        // In a QDialog a push button is auto-default, so Enter in the search box would press one
        // of these.
        p->setAutoDefault(false);
        // The connects below find the buttons through buton(), so the list must be filled before
        // them.
        butonlar_.append(p);
        nav->addWidget(p);
    }
    nav->addStretch();
    sag->addLayout(nav);
    gecisler_ = new QTableWidget(this);
    gecisler_->setObjectName(QStringLiteral("gecisler"));
    saltOkunurIzgara(gecisler_,
                     {QStringLiteral("Tarih"), QStringLiteral("Saat"), QStringLiteral("Kapi"), QStringLiteral("Cihaz"),
                      QStringLiteral("Durum"), QStringLiteral("Gir/Çık.Durum"), QStringLiteral("Mesaj")});
    int sutun = 0;
    for (int g : {85, 70, 100, 110, 100, 90}) gecisler_->setColumnWidth(sutun++, g);
    sag->addWidget(gecisler_);
    ana->addLayout(sag, 3);

    // The built-in form is the default editor. gecisEkle and gecisDuzelt call whatever is stored
    // here without a check, and an empty std::function would throw.
    gecisDuzenle_ = [this](ZiyaretciGecisi &g) { return gecisFormu(g); };
    connect(arama_, &QLineEdit::textChanged, this, &Tz_giriscikisform::z_filtre);
    connect(ziyaretciler_, &QTableWidget::currentCellChanged, this, [this](int r, int, int onceki) {
        // The signal also comes when only the column changes. Comparing rows avoids reading the
        // same visits again.
        if (r != onceki) ziyaretleriYukle();
    });
    connect(ziyaretler_, &QTableWidget::currentCellChanged, this, [this](int r, int, int onceki) {
        if (r != onceki) filtrele();
    });
    // A click on a visit narrows the list to that visit.
    connect(ziyaretler_, &QTableWidget::cellClicked, this, [this] {
        // Unchecking the box emits toggled, which runs filtrele through the connect below, so a
        // direct call in that case would load the passages twice.
        if (tumu_->isChecked()) tumu_->setChecked(false);
        else filtrele();
    });
    connect(tumu_, &QCheckBox::toggled, this, &Tz_giriscikisform::filtrele);
    connect(buton(QStringLiteral("Ekle")), &QPushButton::clicked, this, &Tz_giriscikisform::gecisEkle);
    connect(buton(QStringLiteral("Düzenle")), &QPushButton::clicked, this, &Tz_giriscikisform::gecisDuzelt);
    connect(gecisler_, &QTableWidget::cellDoubleClicked, this, &Tz_giriscikisform::gecisDuzelt);
    connect(buton(QStringLiteral("Sil")), &QPushButton::clicked, this, &Tz_giriscikisform::gecisSil);
    connect(buton(QStringLiteral("Yenile")), &QPushButton::clicked, this, &Tz_giriscikisform::filtrele);
    z_filtre();
}

// Compares the whole caption, so a caption changed in the constructor must be changed in its
// connect as well; otherwise this returns nullptr and the button stays unconnected.
QPushButton *Tz_giriscikisform::buton(const QString &baslik) const {
    for (QPushButton *p : butonlar_)
        if (p->text() == baslik) return p;
    return nullptr;
}

void Tz_giriscikisform::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Reads everything again when the window appears. The search text and the selected visitor
    // survive, because z_filtre looks up the earlier id.
    z_filtre();
}

// Returns the id stored in the first cell of the current row, or 0 when no row is current. Callers
// treat 0 as no visitor.
int Tz_giriscikisform::seciliZiyaretci() const {
    const int r = ziyaretciler_->currentRow();
    return r >= 0 && ziyaretciler_->item(r, 0) ? ziyaretciler_->item(r, 0)->data(Qt::UserRole).toInt() : 0;
}

// The pointer leads into ziyaretListesi_ and is valid only until ziyaretleriYukle fills that list
// again, so don't keep it across a reload.
const Ziyaret *Tz_giriscikisform::seciliZiyaret() const {
    const int r = ziyaretler_->currentRow();
    return r >= 0 && r < ziyaretListesi_.size() ? &ziyaretListesi_[r] : nullptr;
}

void Tz_giriscikisform::z_filtre() {
    // Taken before the table is cleared, because clearing loses the current row.
    const int onceki = seciliZiyaretci();
    const auto l = ortam_.depo.ziyaretciler(arama_->text());
    // Clearing and selecting would emit currentCellChanged and load visits for states in between.
    // The signals stay blocked and ziyaretleriYukle is called once at the end.
    const QSignalBlocker b(ziyaretciler_);
    ziyaretciler_->setRowCount(0);
    if (!l) {
        ortam_.mesaj(this, windowTitle(), l.hata());
    } else {
        ziyaretciler_->setRowCount(int(l->size()));
        // Falls back to the first row unless the earlier visitor is still listed. If visitor 12
        // moves from row 4 to row 1, sec becomes 1; if the search no longer finds 12, it stays 0.
        int sec = l->isEmpty() ? -1 : 0;
        for (int i = 0; i < l->size(); ++i) {
            ziyaretciler_->setItem(i, 0, hucre(l->at(i).adisoyadi, l->at(i).id));
            ziyaretciler_->setItem(i, 1, hucre(l->at(i).kimlikno));
            if (l->at(i).id == onceki) sec = i;
        }
        if (sec >= 0) ziyaretciler_->selectRow(sec);
    }
    // Also runs after a failed or empty read: no visitor is selected then, so the visits and
    // passages are emptied too.
    ziyaretleriYukle();
}

void Tz_giriscikisform::ziyaretleriYukle() {
    const int id = seciliZiyaretci();
    // Cleared first, so that with no visitor or a failed read the old visits do not stay on
    // screen.
    ziyaretListesi_.clear();
    if (id > 0) {
        const auto l = ortam_.depo.ziyaretciZiyaretleri(id);
        if (l) ziyaretListesi_ = *l;
        else ortam_.mesaj(this, windowTitle(), l.hata());
    }
    {
        // Held for this block, since selectRow(0) could otherwise run filtrele in addition to the
        // call below. That call is needed in any case: if row 0 was already current, no signal
        // would come although the visit behind it is a different one.
        const QSignalBlocker b(ziyaretler_);
        ziyaretler_->setRowCount(int(ziyaretListesi_.size()));
        for (int i = 0; i < ziyaretListesi_.size(); ++i) {
            const Ziyaret &z = ziyaretListesi_[i];
            ziyaretler_->setItem(i, 0, hucre(z.kartno, z.id));
            ziyaretler_->setItem(i, 1, hucre(z.ziyaretciAdi));
            ziyaretler_->setItem(i, 2, hucre(z.tarih_basla.toString(QStringLiteral("dd.MM.yyyy HH:mm"))));
        }
        if (!ziyaretListesi_.isEmpty()) ziyaretler_->selectRow(0);
    }
    filtrele();
}

void Tz_giriscikisform::filtrele() {
    const Ziyaret *z = seciliZiyaret();
    const int ziyaretci = seciliZiyaretci();
    gecisListesi_.clear();
    // Without the check box a visit is required. With it a visitor is enough, and the visit id
    // passed is 0 if there are no visits. If neither holds, nothing is read and the table is
    // emptied.
    if ((tumu_->isChecked() && ziyaretci > 0) || z) {
        const auto l = ortam_.depo.gecisler(z ? z->id : 0, ziyaretci, tumu_->isChecked());
        if (l) gecisListesi_ = *l;
        else ortam_.mesaj(this, windowTitle(), l.hata());
    }
    gecisler_->setRowCount(int(gecisListesi_.size()));
    for (int i = 0; i < gecisListesi_.size(); ++i) {
        const ZiyaretciGecisi &g = gecisListesi_[i];
        gecisler_->setItem(i, 0, hucre(g.tarih.toString(QStringLiteral("dd.MM.yyyy")), g.id));
        gecisler_->setItem(i, 1, hucre(g.saat.toString(QStringLiteral("HH:mm:ss"))));
        gecisler_->setItem(i, 2, hucre(g.kapiAdi));
        // Shows the device number when the name is empty, so device 7 without a name appears as
        // "7". Number 0 counts as no device and leaves the cell blank.
        gecisler_->setItem(i, 3, hucre(g.cihazAdi.isEmpty() && g.cihaz ? QString::number(g.cihaz) : g.cihazAdi));
        gecisler_->setItem(i, 4,
                           hucre(g.giris_izin == 1 ? QStringLiteral("İzin Verildi") : QStringLiteral("İzin Verilmedi")));
        // Only 2 reads as an exit; any other value is shown as an entry.
        gecisler_->setItem(i, 5, hucre(g.giris_cikis == 2 ? QStringLiteral("Çıkış") : QStringLiteral("Giriş")));
        gecisler_->setItem(i, 6, hucre(mesajMetni(g.mesaj)));
    }
}

// Edits g in a modal form. g is written only after Kaydet, so a cancelled form returns false and
// leaves it as it was.
bool Tz_giriscikisform::gecisFormu(ZiyaretciGecisi &g) {
    QDialog d(this);
    d.setWindowTitle(QStringLiteral("Giriş Çıkış Kaydı"));
    auto *f = new QFormLayout(&d);
    auto *tarih = new QDateEdit(g.tarih, &d);
    tarih->setCalendarPopup(true);
    tarih->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    auto *saat = new QTimeEdit(g.saat, &d);
    saat->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    auto *kapi = new QComboBox(&d);
    if (const auto k = ortam_.depo.kapiGruplari())
        for (const KapiGrubu &x : *k) kapi->addItem(x.kapi_adi, x.id);
    // findData gives -1 for an id that is not in the list, which leaves the box blank instead of
    // showing some other door. The device box below works the same way.
    kapi->setCurrentIndex(kapi->findData(g.kapi));
    auto *cihaz = new QComboBox(&d);
    if (const auto c = ortam_.depo.cihazlar())
        for (const Cihaz &x : *c) cihaz->addItem(QStringLiteral("%1 - %2").arg(x.cihazno).arg(x.cihazadi), x.cihazno);
    cihaz->setCurrentIndex(cihaz->findData(g.cihaz));
    auto *izin = new QComboBox(&d);
    izin->addItem(QStringLiteral("İzin Verildi"), 1);
    izin->addItem(QStringLiteral("İzin Verilmedi"), 2);
    // Only 2 selects the second entry, so a record with no value yet opens on the first one. The
    // direction box follows the same rule.
    izin->setCurrentIndex(g.giris_izin == 2 ? 1 : 0);
    auto *yon = new QComboBox(&d);
    yon->addItem(QStringLiteral("Giriş"), 1);
    yon->addItem(QStringLiteral("Çıkış"), 2);
    yon->setCurrentIndex(g.giris_cikis == 2 ? 1 : 0);
    f->addRow(QStringLiteral("Tarih"), tarih);
    f->addRow(QStringLiteral("Saat"), saat);
    f->addRow(QStringLiteral("Kapi"), kapi);
    f->addRow(QStringLiteral("Cihaz"), cihaz);
    f->addRow(QStringLiteral("Durum"), izin);
    f->addRow(QStringLiteral("Gir/Çık.Durum"), yon);
    auto *bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    bb->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Kaydet"));
    bb->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Vazgeç"));
    f->addRow(bb);
    connect(bb, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    if (d.exec() != QDialog::Accepted) return false;
    g.tarih = tarih->date();
    g.saat = saat->time();
    // A blank box has no current data, and toInt turns that into 0.
    g.kapi = kapi->currentData().toInt();
    g.cihaz = cihaz->currentData().toInt();
    g.giris_izin = izin->currentData().toInt();
    g.giris_cikis = yon->currentData().toInt();
    // The message code has no field in the form. It follows the permission, 1 for allowed and 2
    // for denied, and replaces the code the record had before.
    g.mesaj = g.giris_izin == 1 ? 1 : 2;
    return true;
}

// Builds a passage for the selected visit, stamped with the current time, and lets the editor
// change it before it is saved. Without a visit there is nothing to attach it to, so the user is
// told to choose one.
void Tz_giriscikisform::gecisEkle() {
    const Ziyaret *z = seciliZiyaret();
    if (!z) {
        ortam_.mesaj(this, windowTitle(), QStringLiteral("Önce bir ziyaret seçiniz."));
        return;
    }
    ZiyaretciGecisi g;
    g.ziyaret_id = z->id;
    g.ziyaretci_id = seciliZiyaretci();
    g.kartno = z->kartno;
    const QDateTime simdi = ortam_.saat();
    g.tarih = simdi.date();
    // Drops the milliseconds: 14:05:09.730 becomes 14:05:09, the precision the list and the form
    // display.
    g.saat = QTime(simdi.time().hour(), simdi.time().minute(), simdi.time().second());
    if (!gecisDuzenle_(g)) return;
    const Sonuc<int> s = ortam_.depo.gecisKaydet(g);
    if (!s) ortam_.mesaj(this, windowTitle(), s.hata());
    // Runs after a failed save too, so the table shows the stored passages either way.
    filtrele();
}

void Tz_giriscikisform::gecisDuzelt() {
    const int r = gecisler_->currentRow();
    if (r < 0 || r >= gecisListesi_.size()) return;
    // Works on a copy that carries the stored id. Whatever the editor does, gecisListesi_ keeps
    // matching the table until filtrele reads it again.
    ZiyaretciGecisi g = gecisListesi_[r];
    if (!gecisDuzenle_(g)) return;
    const Sonuc<int> s = ortam_.depo.gecisKaydet(g);
    if (!s) ortam_.mesaj(this, windowTitle(), s.hata());
    filtrele();
}

void Tz_giriscikisform::gecisSil() {
    const int r = gecisler_->currentRow();
    // Rows and list entries share their index, so this check also covers an empty table, where the
    // current row is -1.
    if (r < 0 || r >= gecisListesi_.size()) return;
    if (!ortam_.soru(this, QStringLiteral("Bu giriş çıkış kaydını silmek istediğinizden emin misiniz? "))) return;
    const Sonuc<> s = ortam_.depo.gecisSil(gecisListesi_[r].id);
    if (!s) ortam_.mesaj(this, windowTitle(), s.hata());
    filtrele();
}

} // namespace velkora::desk
