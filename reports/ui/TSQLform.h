#pragma once
// The SQL console "SQL İşlemleri": tables, their fields and rows, statements
// and scripts typed by an administrator, result captions, statement files and
// grid exports. Runs over its own connection on a worker (SqlKonsolu); a
// statement that may change data is confirmed first; a running one can be stopped.

#include "db/BaglantiAyarlari.h"
#include "reports/Aktarim.h"
#include "reports/SqlKonsolu.h"
#include "reports/ui/DisaAktarma.h"

#include <QDialog>
#include "reports/ui/RaporGorunumu.h"
#include <functional>

class QAction;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTreeView;
class QTreeWidget;
class QWidget;

namespace velkora::rapor {

class TSQLform : public QDialog {
    Q_OBJECT
public:
    // `yonetici`: only an administrator may run statements; others see the refusal.
    TSQLform(BaglantiAyarlari ayar, bool yonetici, QWidget *ebeveyn = nullptr);
    ~TSQLform() override;

    // RUN: one statement, or with `betik` every statement of the text in order.
    void calistir(bool betik = false);
    void tabloAc(const QString &tablo);
    // Export of the result grid (or the table panel's rows) in `b`; nothing when it has no rows.
    void aktar(const Tablo &t, AktarimBicimi b);
    void dosyaAc();
    void dosyaKaydet();

    QPlainTextEdit *komutKutusu() const { return komut_; }
    QPlainTextEdit *baslikKutusu() const { return basliklar_; }
    QString mesaj() const;
    const Tablo &sonuc() const { return sonuc_; }
    QTabWidget *sorguSayfalari() const { return sayfalar_; }
    QTreeWidget *tabloListesi() const { return tablolar_; }
    const Tablo &alanlar() const { return alanlar_; }
    bool mesgul() const { return konsol_.mesgul(); }

    // Questions, messages and file names go through these, so a test can answer them.
    std::function<bool(const QString &soru)> onayla;
    std::function<QString(const QString &baslik, const QString &filtre, const QString &onerilen, bool kaydet)> dosyaSec;
    KayitYeriSorusu kayitYeri = kayitYeriSor; // the grid exports
    // Where the file dialogs open: the settings folder's "Documents" (the desk sets it).
    QString belgeKlasoru;

signals:
    void bitti();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void mesajYaz(const QString &m);
    void mesgulGoster(bool m);

    bool yonetici_;
    SqlKonsolu konsol_;
    Tablo sonuc_, alanlar_, veriler_;
    RaporModeli sonucModeli_, alanModeli_, veriModeli_;
    QTreeWidget *tablolar_;
    QWidget *tabloPaneli_;
    QLabel *tabloAdi_, *satirSayisi_;
    QTabWidget *tabloSayfalari_, *sayfalar_;
    QPlainTextEdit *komut_, *basliklar_, *mesaj_;
    QTreeView *sonucIzgara_, *alanIzgara_, *veriIzgara_;
    QAction *calistirEylem_, *betikEylem_, *durdurEylem_;
};

} // namespace velkora::rapor
