/*
 * Lays out the personal details of the member as a form, one labelled row per column, with the
 * input fields made by the shared editor object.
 */
#include "desk/ui/members/OzlukSekmesi.h"

#include "desk/members/UyeDeposu.h"
#include "desk/ui/members/UyeAlanEditorleri.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace velkora::desk {

OzlukSekmesi::OzlukSekmesi(UyeAlanEditorleri &editorler, QWidget *ebeveyn) : QWidget(ebeveyn) {
    auto *h = new QVBoxLayout(this);
    auto *kutu = new QGroupBox(QStringLiteral("Üye Özlük Bilgileri"), this);
    auto *f = new QFormLayout(kutu);
    // The order here is the order on screen. Each name must be known to uyeAlani(), whose result
    // is dereferenced without a check.
    for (const char *k : {"Dogum_Tarihi", "Meslek", "OgrenimDurumu", "EvDurumu", "AylikGelir", "MedeniDurumu",
                          "Evlilik_Yildonumu", "EsAdi", "EsSoyadi", "EsDogum_Tarihi", "KanGrubu", "Notlar"}) {
        const QString kolon = QLatin1String(k);
        f->addRow(uyeAlani(kolon)->baslik, editorler.olustur(kolon, this));
    }
    h->addWidget(kutu);
}

} // namespace velkora::desk
