/*
 * Lays out a member's basic fields beside a photo box and passes the photo actions on to its
 * owner. The field editors come from the shared UyeAlanEditorleri, and this page keeps no values
 * of its own. Choosing or clearing a picture only calls resimSecildi or resimTemizlendi; the box
 * changes when resmiGoster() is called with the picture's bytes.
 */
#include "desk/ui/members/GenelSekmesi.h"

#include "desk/members/UyeDeposu.h"
#include "desk/ui/members/UyeAlanEditorleri.h"
#include "desk/ui/members/UyeSekmesi.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace velkora::desk {

GenelSekmesi::GenelSekmesi(UyeAlanEditorleri &editorler, QWidget *ebeveyn) : QWidget(ebeveyn) {
    auto *h = new QHBoxLayout(this);
    auto *kutu = new QGroupBox(QStringLiteral("Üye Bilgileri"), this);
    auto *f = new QFormLayout(kutu);
    // The order of these names is the order of the form's rows. Each must be known to uyeAlani(),
    // whose result is used without a null check.
    for (const char *k : {"kartno", "adi", "soyadi", "grup_kod", "giristarihi", "cikistarihi", "TCKimlikNo", "Cinsiyet",
                          "EvTel", "IsTel", "CepTel", "CepTel2", "MailAdres", "EvAdres", "il", "ilce"}) {
        const QString kolon = QLatin1String(k);
        f->addRow(uyeAlani(kolon)->baslik, editorler.olustur(kolon, this));
    }
    h->addWidget(kutu, 1);

    auto *r = new QVBoxLayout;
    resimKutusu_ = new QLabel(this);
    resimKutusu_->setObjectName(QStringLiteral("Resim"));
    resimKutusu_->setFixedSize(120, 130);
    resimKutusu_->setFrameShape(QFrame::Box);
    resimKutusu_->setAlignment(Qt::AlignCenter);
    // Scaling is left to resmiGoster(), which does it once with smoothing.
    resimKutusu_->setScaledContents(false);
    resimKutusu_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(resimKutusu_, &QLabel::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu m(this);
        QAction *yukle = m.addAction(QStringLiteral("Resim Yükle..."));
        QAction *temizle = m.addAction(QStringLiteral("Resmi Temizle"));
        // The click position is relative to the label and has to be turned into screen
        // coordinates. exec() gives null if the menu is dismissed, which matches neither action.
        QAction *secilen = m.exec(resimKutusu_->mapToGlobal(p));
        if (secilen == yukle) dosyaSor();
        else if (secilen == temizle && resimTemizlendi) resimTemizlendi();
    });
    r->addWidget(resimKutusu_);
    r->addWidget(new QLabel(QStringLiteral("120x130"), this));
    using uyekarti::buton;
    r->addWidget(buton(this, QStringLiteral("Resim Yükle"), QStringLiteral("resimYukle"), [this] { dosyaSor(); }));
    r->addWidget(buton(this, QStringLiteral("Resmi Temizle"), QStringLiteral("resimTemizle"), [this] {
        if (resimTemizlendi) resimTemizlendi();
    }));
    r->addStretch();
    h->addLayout(r);
}

// Passes on just the path; the file is not opened here. A cancelled dialog returns an empty string
// and changes nothing, and an unset callback is skipped.
void GenelSekmesi::dosyaSor() {
    const QString d = QFileDialog::getOpenFileName(
        this, QStringLiteral("Resim Yükle"), {},
        QStringLiteral("Jpeg Resim Dosyaları (*.jpg *.jpeg);;Tüm Resimler (*.jpg *.jpeg *.png *.bmp)"));
    if (!d.isEmpty() && resimSecildi) resimSecildi(d);
}

// Despite the parameter's name, the format is detected from the data, so PNG or BMP bytes also
// work if Qt can read them. Empty and unreadable input both leave p null and end in the same
// "Resim yok!" text.
void GenelSekmesi::resmiGoster(const QByteArray &jpeg) {
    QPixmap p;
    if (!jpeg.isEmpty()) p.loadFromData(jpeg);
    if (p.isNull()) {
        resimKutusu_->setPixmap({});
        resimKutusu_->setText(QStringLiteral("Resim yok!"));
    } else {
        // Fills the 120x130 box without keeping proportions: a 240x130 picture is squeezed to half
        // its width.
        resimKutusu_->setPixmap(p.scaled(resimKutusu_->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
}

} // namespace velkora::desk
