/*
 * Edits one message plan of one member. Both constructors end in kur(), which builds the window
 * and either loads the stored plan or preselects a kind for a new one. kaydet() merges the fields
 * with plan_, stores the result and accepts the dialog, while reject() asks first if degisti_ is
 * set.
 */
#include "desk/ui/messages/TYeniMesajForm.h"

#include "desk/main/MasaOturumu.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkora::desk {

TYeniMesajForm::TYeniMesajForm(MesajDeposu &depo, int uyeId, int planId, QWidget *ebeveyn)
    : MesajPenceresi(ebeveyn), depo_(depo), uyeId_(uyeId) {
    kur(planId);
}

// depo_ refers to the store owned by kendiDepo_. This relies on kendiDepo_ being declared before
// depo_ in the class, because members are initialised in declaration order.
TYeniMesajForm::TYeniMesajForm(MasaOturumu &oturum, int uyeId, int planId, QWidget *ebeveyn)
    : MesajPenceresi(ebeveyn), kendiDepo_(std::make_unique<MesajDeposu>(oturum.baglanti())), depo_(*kendiDepo_),
      uyeId_(uyeId) {
    kur(planId);
}

TYeniMesajForm::~TYeniMesajForm() = default;

void TYeniMesajForm::kur(int planId) {
    setObjectName(QStringLiteral("TYeniMesajForm"));
    setWindowTitle(QStringLiteral("Yeni Mesaj Kaydı Oluşturma"));
    auto *k = new QVBoxLayout(this);
    bilgi_ = new PlanBilgileri(true, this);
    k->addWidget(bilgi_);
    auto *b = new QHBoxLayout;
    b->addStretch();
    kaydet_ = new QPushButton(QStringLiteral("Kaydet ve Kapat"), this);
    iptal_ = new QPushButton(QStringLiteral("İptal"), this);
    kaydet_->setDefault(true);
    iptal_->setAutoDefault(false);
    b->addWidget(kaydet_);
    b->addWidget(iptal_);
    k->addLayout(b);

    ozelGunleriYukle(depo_, bilgi_->ozellikler());
    plan_.Personel_ID = uyeId_;
    if (planId > 0) {
        const auto p = depo_.plan(planId);
        if (p) {
            plan_ = *p;
            bilgi_->yukle(plan_);
        } else {
            uyar(p.hata());
        }
    } else {
        bilgi_->ozellikler()->turSec(OdemeOncesi);
    }
    // Connected last, so that loading a plan or choosing the first kind does not count as an edit
    // by the user.
    connect(bilgi_, &PlanBilgileri::degisti, this, [this] { degisti_ = true; });
    connect(kaydet_, &QPushButton::clicked, this, &TYeniMesajForm::kaydet);
    connect(iptal_, &QPushButton::clicked, this, &TYeniMesajForm::reject);
}

bool TYeniMesajForm::kaydet() {
    Sonuc<MesajPlani> p = bilgi_->plan(plan_);
    if (!p) {
        uyar(p.hata());
        return false;
    }
    // The member given to the window wins over the one in the loaded plan, so saving ties the plan
    // to uyeId_.
    p->Personel_ID = uyeId_;
    const Sonuc<int> id = depo_.planKaydet(*p, bilgi_->ozellikler()->ozelGunAdi());
    if (!id) {
        uyar(id.hata());
        return false;
    }
    kaydedilen_ = *id;
    // accept() does not pass through reject(), so no question follows a successful save.
    degisti_ = false;
    accept();
    return true;
}

void TYeniMesajForm::reject() {
    if (degisti_ && !sor(windowTitle(), QStringLiteral("Yapılan değişiklikler kaydedilmeden kapatılsın mı?"))) return;
    degisti_ = false;
    QDialog::reject();
}

} // namespace velkora::desk
