#pragma once
// The splash picture at start, and the "Hakkında" window: the picture with the
// program's description and version; a click anywhere closes it.

#include <QDialog>

class QLabel;

namespace velkora::desk {

class TfrmSplash : public QDialog {
    Q_OBJECT
public:
    // `surumMetni`: FileDescription and FileVersion joined by one space.
    explicit TfrmSplash(const QString &surumMetni, QWidget *ebeveyn = nullptr);
    QString surumMetni() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    QLabel *surum_;
    QPixmap resim_;
};

} // namespace velkora::desk
