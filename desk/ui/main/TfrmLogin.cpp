/*
 * Shows a frameless 420x230 login window and carries the typed values back to its caller, without
 * checking them. The caller can preset the boxes through doldur(), run the dialog, and read the
 * getters afterwards: accept and reject only end the dialog and leave the boxes filled. The
 * caption is painted over a background picture in paintEvent(), because a frameless window has no
 * title bar to show it.
 */
#include "desk/ui/main/TfrmLogin.h"

#include "desk/ui/Resimler.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace velkora::desk {

TfrmLogin::TfrmLogin(QWidget *ebeveyn) : QDialog(ebeveyn, Qt::FramelessWindowHint | Qt::Dialog) {
    setObjectName(QStringLiteral("TfrmLogin"));
    setWindowTitle(QStringLiteral("Kullanıcı Giriş"));
    setFixedSize(420, 230);
    auto *izgara = new QGridLayout(this);
    izgara->setContentsMargins(32, 84, 32, 20);
    auto etiket = [this](const QString &m) {
        auto *l = new QLabel(m, this);
        l->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
        return l;
    };
    kullanici_ = new QLineEdit(this);
    kullanici_->setObjectName(QStringLiteral("kullaniciadi"));
    // The same limit of 30 characters as the name box in Tkullaniciform; the two belong together,
    // or a name entered there might not fit here.
    kullanici_->setMaxLength(30);
    parola_ = new QLineEdit(this);
    parola_->setObjectName(QStringLiteral("parola"));
    parola_->setEchoMode(QLineEdit::Password);
    hatirla_ = new QCheckBox(QStringLiteral("Parolamı Hatırla"), this);
    hatirla_->setStyleSheet(QStringLiteral("color: white;"));
    baglan_ = new QPushButton(QStringLiteral("Bağlan"), this);
    // Enter in either text box presses this button.
    baglan_->setDefault(true);
    iptal_ = new QPushButton(QStringLiteral("İptal"), this);
    izgara->addWidget(etiket(QStringLiteral("Kullanıcı adı:")), 0, 0);
    izgara->addWidget(kullanici_, 0, 1);
    izgara->addWidget(etiket(QStringLiteral("Parola:")), 1, 0);
    izgara->addWidget(parola_, 1, 1);
    izgara->addWidget(hatirla_, 2, 1);
    auto *dugmeler = new QHBoxLayout;
    dugmeler->addStretch();
    dugmeler->addWidget(baglan_);
    dugmeler->addWidget(iptal_);
    izgara->addLayout(dugmeler, 3, 0, 1, 2);
    connect(baglan_, &QPushButton::clicked, this, &QDialog::accept);
    connect(iptal_, &QPushButton::clicked, this, &QDialog::reject);
    if (const QScreen *ekran = QGuiApplication::primaryScreen()) {
        // Adding r.x() and r.y() keeps the result right when the primary screen does not start at
        // 0,0. On a 1920x1080 screen at the origin the window goes to 750,425.
        const QRect r = ekran->geometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
}

// The password is put in only when hatirla is set; otherwise its box is emptied, whatever was
// passed. Focus goes to the first box the user still has to type in: the name if it is empty, else
// the password.
void TfrmLogin::doldur(const QString &kullanici, const QString &parola, bool hatirla) {
    kullanici_->setText(kullanici);
    hatirla_->setChecked(hatirla);
    parola_->setText(hatirla ? parola : QString());
    (kullanici.isEmpty() ? kullanici_ : parola_)->setFocus();
}

QString TfrmLogin::kullanici() const { return kullanici_->text(); }
QString TfrmLogin::parola() const { return parola_->text(); }
bool TfrmLogin::hatirla() const { return hatirla_->isChecked(); }

void TfrmLogin::paintEvent(QPaintEvent *) {
    QPainter g(this);
    g.drawPixmap(0, 0, girisArkaPlani(size()));
    g.setPen(Qt::white);
    QFont f = font();
    f.setPointSize(15);
    f.setBold(true);
    g.setFont(f);
    // The text area is 300 pixels wide and ends at y = 64, above the 84-pixel top margin that the
    // grid keeps free for it.
    g.drawText(QRect(32, 20, width() - 120, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kullanıcı Giriş"));
}

} // namespace velkora::desk
