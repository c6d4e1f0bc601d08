#include "desk/ui/messages/TTopluMesajSilForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velkora::desk {

TTopluMesajSilForm::TTopluMesajSilForm(MesajDeposu &depo, UyeSecici secici, QWidget *ebeveyn)
    : MesajPenceresi(ebeveyn), depo_(depo) {
    setObjectName(QStringLiteral("TTopluMesajSilForm"));
    setWindowTitle(QStringLiteral("Toplu Mesaj Sil"));
    auto *k = new QVBoxLayout(this);
    secim_ = new UyeSecimGrubu(QStringLiteral("Mesajları silinecek üyeleri seçin"), std::move(secici), this);
    secim_->setUyarici([this](const QString &m) { uyar(m); });
    k->addWidget(secim_);
    auto *adim2 = new QGroupBox(QStringLiteral("Adım 2"), this);
    auto *a2 = new QVBoxLayout(adim2);
    a2->addWidget(new QLabel(QStringLiteral("Silinecek Mesaj bilgilerini girin"), adim2));
    ozellik_ = new PlanOzellikleri(true, adim2);
    a2->addWidget(ozellik_);
    k->addWidget(adim2);
    auto *b = new QHBoxLayout;
    b->addStretch();
    sil_ = new QPushButton(QStringLiteral("Mesajları Sil"), this);
    iptal_ = new QPushButton(QStringLiteral("İptal"), this);
    sil_->setAutoDefault(false);
    iptal_->setAutoDefault(false);
    b->addWidget(sil_);
    b->addWidget(iptal_);
    k->addLayout(b);
    const auto ozel = depo_.ozelGunler();
    if (ozel) ozellik_->ozelGunleriDoldur(*ozel);
    else uyar(ozel.hata());
    connect(sil_, &QPushButton::clicked, this, &TTopluMesajSilForm::sil);
    connect(iptal_, &QPushButton::clicked, this, &QDialog::reject);
}

bool TTopluMesajSilForm::sil() {
    if (!secim_->secimVar()) {
        uyar(QStringLiteral("Öncelikle üyeleri seçmeniz gerekmektedir.Lütfen Adım 1'e bakın"));
        return false;
    }
    const Sonuc<MesajPlani> p = ozellik_->uygula(MesajPlani{});
    if (!p) {
        uyar(p.hata());
        return false;
    }
    const UyeKapsami kapsam = secim_->kapsam();
    const Sonuc<int> uyeSayisi = depo_.uyeSayisi(kapsam);
    if (!uyeSayisi) {
        uyar(uyeSayisi.hata());
        return false;
    }
    const QString tur = ozellik_->radyo(p->Tip)->text().simplified();
    if (!sor(QStringLiteral("Kayıt Sil"), QStringLiteral("%1 üyenin \"%2\" türündeki mesaj planları silinecek. Emin misiniz?")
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
