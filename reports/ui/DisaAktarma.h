#pragma once
// The export dialog every grid window uses: the file types offered, the type the
// operator chose deciding both the format and the extension, a question before an
// existing file is replaced, the write, and the error in a message.

#include "reports/Aktarim.h"

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace velkora::rapor {

// What the save dialog answered: the name as typed and the file type chosen.
struct KayitSecimi {
    QString dosya; // empty: cancelled
    QString filtre;
};

// Asks for a file to write: title, the file types (";;"-separated), the suggested path.
using KayitYeriSorusu =
    std::function<KayitSecimi(QWidget *ebeveyn, const QString &baslik, const QString &filtreler, const QString &onerilen)>;
// The standard save dialog (it asks itself before replacing the very name it returns).
KayitSecimi kayitYeriSor(QWidget *ebeveyn, const QString &baslik, const QString &filtreler, const QString &onerilen);

// "PDF Belgesi (*.pdf)" and the like, as the dialog lists them.
QString filtreMetni(AktarimBicimi b);

struct KayitHedefi {
    QString dosya;
    AktarimBicimi bicim = AktarimBicimi::Xlsx;
};
// The chosen type decides; a name without that type's extension gets it. When the
// dialog names no known type, the typed extension picks among `sunulan`, else the first.
KayitHedefi kayitHedefi(const KayitSecimi &secim, const QList<AktarimBicimi> &sunulan);

struct DisaAktarma {
    QWidget *ebeveyn = nullptr;
    QString baslik = QStringLiteral("Dışa Aktar");
    QList<AktarimBicimi> bicimler;
    QString onerilenAd; // without extension; empty: the dialog starts with an empty name
    QString klasor;     // where the dialog opens (the settings folder's "Documents")
    KayitYeriSorusu kayitYeri = kayitYeriSor;
    std::function<bool(const QString &soru)> onayla;
    std::function<void(const QString &hata)> hataGoster;
};

// Asks, confirms a replacement, writes. The written file, or empty when cancelled,
// refused or failed (the failure already shown).
QString disaAktar(const Tablo &t, const DisaAktarma &d);

} // namespace velkora::rapor
