#pragma once
// The small light-yellow window shown while the device station connects a terminal.

#include <QDialog>

class QLabel;

namespace velkora::desk {

class Tbaglanform : public QDialog {
    Q_OBJECT
public:
    explicit Tbaglanform(QWidget *ebeveyn = nullptr);
    void goster(const QString &metin);
    QString metin() const;

private:
    QLabel *etiket_;
};

} // namespace velkora::desk
