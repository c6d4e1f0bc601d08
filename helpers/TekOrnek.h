#pragma once
// One running copy per program, user and settings folder: the first start
// listens on a local socket; a second start asks it to come forward and ends.

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace velkora {

// The socket name: the program title, the user and the settings folder.
QString tekOrnekAdi(const QString &programBasligi, const QString &ayarKlasoru);

class TekOrnek : public QObject {
    Q_OBJECT
public:
    explicit TekOrnek(QString ad, QObject *ebeveyn = nullptr);

    // True when another instance answered (it was asked to come forward).
    bool digeriniOneGetir();
    // Starts listening; false (and a message) when the name cannot be taken.
    bool dinle(QString *hata = nullptr);

signals:
    void gosterIstendi();

private:
    QString ad_;
    QLocalServer sunucu_;
};

} // namespace velkora
