/*
 * Deletes the message plans of one kind for the chosen members. sil() reads the kind from the
 * property panel, counts the members in scope, asks, deletes, reports the number removed and
 * closes the window. An error or a refusal before the deletion leaves the window open for another
 * try.
 */
#include "desk/ui/messages/TTopluMesajSilForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velkora::desk {

TTopluMesajSilForm::TTopluMesajSilForm(MesajDeposu &depo, UyeSecici secici, QWidget *ebeveyn)
    : TopluMesajPenceresi(QStringLiteral("Mesajları silinecek üyeleri seçin"), std::move(secici),
                          QStringLiteral("Silinecek Mesaj bilgilerini girin"), ebeveyn),
      depo_(depo) {
    setObjectName(QStringLiteral("TTopluMesajSilForm"));
    setWindowTitle(QStringLiteral("Toplu Mesaj Sil"));
    ozellik_ = new PlanOzellikleri(true, adim2_);
    adim2Duzeni_->addWidget(ozellik_);
    auto *b = new QHBoxLayout;
    b->addStretch();
    sil_ = new QPushButton(QStringLiteral("Mesajları Sil"), this);
    iptal_ = new QPushButton(QStringLiteral("İptal"), this);
    // With auto-default off for both buttons, Enter in a field does not start the deletion.
    sil_->setAutoDefault(false);
    iptal_->setAutoDefault(false);
    b->addWidget(sil_);
    b->addWidget(iptal_);
    duzen_->addLayout(b);
    ozelGunleriYukle(depo_, ozellik_);
    connect(sil_, &QPushButton::clicked, this, &TTopluMesajSilForm::sil);
    connect(iptal_, &QPushButton::clicked, this, &QDialog::reject);
}

bool TTopluMesajSilForm::sil() {
    if (!uyeSecildi(QStringLiteral("Öncelikle üyeleri seçmeniz gerekmektedir.Lütfen Adım 1'e bakın"))) return false;
    // The plan here is a search condition and is not stored: Tip, Gun and OzelGun_ID are the parts
    // passed to the deletion.
    const Sonuc<MesajPlani> p = ozellik_->uygula(MesajPlani{});
    if (!p) {
        uyar(p.hata());
        return false;
    }
    const UyeKapsami kapsam = secim()->kapsam();
    const Sonuc<int> uyeSayisi = depo_.uyeSayisi(kapsam);
    if (!uyeSayisi) {
        uyar(uyeSayisi.hata());
        return false;
    }
    const QString tur = ozellik_->radyo(p->Tip)->text().simplified();
    // The question gives the number of members in scope, as the number of plans is not known until
    // the deletion returns. It may ask about 40 members and then report 55 plans. For OzelGun the
    // name of the chosen day replaces the radio button's label.
    if (!sor(QStringLiteral("Kayıt Sil"),
             QStringLiteral("%1 üyenin \"%2\" türündeki mesaj planları silinecek. Emin misiniz?")
                 .arg(*uyeSayisi)
                 .arg(p->Tip == OzelGun ? ozellik_->ozelGunAdi() : tur)))
        return false;
    const Sonuc<int> n = depo_.topluPlanSil(p->Tip, p->Gun, p->OzelGun_ID, kapsam);
    if (!n) {
        uyar(n.hata());
        return false;
    }
    silinen_ = *n;
    bilgi(QStringLiteral("%1 mesaj planı silindi.").arg(*n));
    accept();
    return true;
}

} // namespace velkora::desk
