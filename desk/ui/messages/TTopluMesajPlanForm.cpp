/*
 * Gives one message plan to many members in a single store call. The plan editor in step 2
 * supplies the values, kaydet() checks them and passes them on with the member scope, and the
 * window closes itself after a success. degisti_ is set by edits and cleared by a save, and
 * reject() reads it to decide whether to ask.
 */
#include "desk/ui/messages/TTopluMesajPlanForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velkora::desk {

TTopluMesajPlanForm::TTopluMesajPlanForm(MesajDeposu &depo, UyeSecici secici, QWidget *ebeveyn)
    : TopluMesajPenceresi(QStringLiteral("Mesaj gönderilecek üyeleri seçin"), std::move(secici),
                          QStringLiteral("Mesaj bilgilerini girin"), ebeveyn),
      depo_(depo) {
    setObjectName(QStringLiteral("TTopluMesajPlanForm"));
    setWindowTitle(QStringLiteral("Toplu Mesaj Planı Atama"));
    bilgi_ = new PlanBilgileri(false, adim2_);
    adim2Duzeni_->addWidget(bilgi_);
    ilerleme_ = new QProgressBar(this);
    ilerleme_->setRange(0, 100);
    ilerleme_->setValue(0);
    ilerleme_->hide();
    duzen_->addWidget(ilerleme_);
    auto *b = new QHBoxLayout;
    b->addStretch();
    kaydet_ = new QPushButton(QStringLiteral("Kaydet ve Kapat"), this);
    iptal_ = new QPushButton(QStringLiteral("İptal"), this);
    iptal_->setAutoDefault(false);
    b->addWidget(kaydet_);
    b->addWidget(iptal_);
    duzen_->addLayout(b);

    // Loaded before degisti is connected, so filling the special days cannot mark the window as
    // edited.
    ozelGunleriYukle(depo_, bilgi_->ozellikler());
    connect(bilgi_, &PlanBilgileri::degisti, this, [this] { degisti_ = true; });
    connect(kaydet_, &QPushButton::clicked, this, &TTopluMesajPlanForm::kaydet);
    connect(iptal_, &QPushButton::clicked, this, &TTopluMesajPlanForm::reject);
}

bool TTopluMesajPlanForm::kaydet() {
    if (!uyeSecildi(QStringLiteral("Öncelikle üyeleri seçmeniz gerekmektedir.Lütfen Adım 1'e bakın"))) return false;
    // Reading the fields and preparing the plan share one result: the second step runs if the
    // first succeeded, and the single check below reports the error of either.
    Sonuc<MesajPlani> p = bilgi_->plan(MesajPlani{});
    if (p) p = planHazirla(*p, true); // checked before anything is written
    if (!p) {
        uyar(p.hata());
        return false;
    }
    ilerleme_->setValue(0);
    ilerleme_->show();
    kaydet_->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Sonuc<int> n = depo_.topluPlanAta(*p, secim()->kapsam());
    QApplication::restoreOverrideCursor();
    kaydet_->setEnabled(true);
    if (!n) {
        ilerleme_->hide();
        uyar(n.hata());
        return false;
    }
    eklenen_ = *n;
    ilerleme_->setValue(100);
    degisti_ = false;
    // The full bar stays visible for 300 ms before the dialog is accepted, so kaydet() returns
    // true while the window is still open. degisti_ is cleared before that.
    QTimer::singleShot(300, this, &QDialog::accept);
    return true;
}

void TTopluMesajPlanForm::reject() {
    if (degisti_ && !sor(windowTitle(), QStringLiteral("Yapılan değişiklikler kaydedilmeden kapatılsın mı?"))) return;
    degisti_ = false;
    QDialog::reject();
}

} // namespace velkora::desk
