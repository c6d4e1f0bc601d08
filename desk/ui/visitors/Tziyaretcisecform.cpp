/*
 * Offers a searchable list of visitors from which one can be chosen or deleted, and supplies the
 * upper-case typing used by visitor search boxes. filtre copies the visitors found into liste_ and
 * fills the table in the same order, so the current row is the index for the details, the choice
 * and the deletion. sec stores the id of the chosen visitor and accepts, while Kapat stores
 * kSecimYok and rejects.
 */
#include "desk/ui/visitors/Tziyaretcisecform.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkora::desk {

void buyukHarfKutusu(QLineEdit *kutu) {
    // textEdited is emitted for edits by the user and not for setText, so the setText below does
    // not re-enter this handler. With kutu as the context, the connection ends with the box.
    QObject::connect(kutu, &QLineEdit::textEdited, kutu, [kutu](const QString &t) {
        // Turkish casing turns i into İ and ı into I, so "izmir" becomes "İZMİR" and not "IZMIR".
        const QString b = QLocale(QLocale::Turkish).toUpper(t);
        if (b == t) return;
        // setText moves the cursor to the end. Typing i after the A of "ALI" puts the cursor at 2,
        // and it is put back there instead of jumping to 4.
        const int imlec = kutu->cursorPosition();
        kutu->setText(b);
        kutu->setCursorPosition(qMin(imlec, int(b.size())));
    });
}

Tziyaretcisecform::Tziyaretcisecform(ZiyaretOrtami &ortam, QWidget *ebeveyn) : QDialog(ebeveyn), ortam_(ortam) {
    setObjectName(QStringLiteral("Tziyaretcisecform"));
    setWindowTitle(QStringLiteral("Ziyaretçi Seçimi"));
    resize(640, 460);
    auto *k = new QVBoxLayout(this);
    arama_ = new QLineEdit(this);
    arama_->setObjectName(QStringLiteral("ziyaretciAra"));
    arama_->setPlaceholderText(QStringLiteral("Adı Soyadı veya Kimlik No"));
    buyukHarfKutusu(arama_);
    k->addWidget(arama_);
    auto *orta = new QHBoxLayout;
    auto *sol = new QVBoxLayout;
    auto *nav = new QHBoxLayout;
    auto *silB = new QPushButton(QStringLiteral("Sil"), this);
    silB->setObjectName(QStringLiteral("sil"));
    auto *yenileB = new QPushButton(QStringLiteral("Yenile"), this);
    nav->addWidget(silB);
    nav->addWidget(yenileB);
    nav->addStretch();
    sol->addLayout(nav);
    izgara_ = new QTableWidget(this);
    izgara_->setObjectName(QStringLiteral("ziyaretciler"));
    saltOkunurIzgara(izgara_, {QStringLiteral("Adı Soyadı"), QStringLiteral("Kimlik No")});
    izgara_->setColumnWidth(0, 220);
    sol->addWidget(izgara_);
    orta->addLayout(sol, 3);
    auto *sag = new QFormLayout;
    firma_ = new QLineEdit(this);
    telefon_ = new QLineEdit(this);
    cep_ = new QLineEdit(this);
    notlar_ = new QPlainTextEdit(this);
    for (QLineEdit *e : {firma_, telefon_, cep_}) e->setReadOnly(true);
    notlar_->setReadOnly(true);
    sag->addRow(QStringLiteral("Firma / Kurum"), firma_);
    sag->addRow(QStringLiteral("Telefon No"), telefon_);
    sag->addRow(QStringLiteral("Cep Tel. No"), cep_);
    sag->addRow(QStringLiteral("Notlar"), notlar_);
    orta->addLayout(sag, 2);
    k->addLayout(orta);
    auto *alt = new QHBoxLayout;
    auto *secB = new QPushButton(QStringLiteral("Seç"), this);
    auto *kapatB = new QPushButton(QStringLiteral("Kapat"), this);
    // Enter in the search box then takes the current row.
    secB->setDefault(true);
    alt->addStretch();
    alt->addWidget(secB);
    alt->addWidget(kapatB);
    k->addLayout(alt);

    connect(arama_, &QLineEdit::textChanged, this, &Tziyaretcisecform::filtre);
    connect(izgara_, &QTableWidget::currentCellChanged, this, &Tziyaretcisecform::ayrintiGoster);
    connect(izgara_, &QTableWidget::cellDoubleClicked, this, &Tziyaretcisecform::sec);
    connect(secB, &QPushButton::clicked, this, &Tziyaretcisecform::sec);
    connect(silB, &QPushButton::clicked, this, &Tziyaretcisecform::sil);
    connect(yenileB, &QPushButton::clicked, this, &Tziyaretcisecform::filtre);
    connect(kapatB, &QPushButton::clicked, this, [this] {
        secilen_ = kSecimYok;
        reject();
    });
    filtre();
}

void Tziyaretcisecform::filtre() {
    const auto l = ortam_.depo.ziyaretciler(arama_->text());
    // Replaced before the table changes, because changing rows can call ayrintiGoster, which reads
    // liste_. A failed read gives an empty list and so an empty table.
    liste_ = l ? *l : QList<Ziyaretci>{};
    if (!l) ortam_.mesaj(this, windowTitle(), l.hata());
    izgara_->setRowCount(int(liste_.size()));
    for (int i = 0; i < liste_.size(); ++i) {
        izgara_->setItem(i, 0, hucre(liste_[i].adisoyadi, liste_[i].id));
        izgara_->setItem(i, 1, hucre(liste_[i].kimlikno));
    }
    if (!liste_.isEmpty()) izgara_->selectRow(0);
    // Needed besides the signal: when row 0 was already current, selectRow(0) reports no change,
    // and the details would still be those of the previous visitor.
    ayrintiGoster();
}

void Tziyaretcisecform::ayrintiGoster() {
    const int r = izgara_->currentRow();
    // With no valid row an empty record is used, which blanks the detail fields.
    const Ziyaretci z = r >= 0 && r < liste_.size() ? liste_[r] : Ziyaretci{};
    firma_->setText(z.firma);
    telefon_->setText(z.telefon);
    cep_->setText(z.cep);
    notlar_->setPlainText(z.aciklama);
}

void Tziyaretcisecform::sec() {
    const int r = izgara_->currentRow();
    // Does nothing on an empty list, so the dialog stays open until a visitor is chosen or it is
    // closed.
    if (r < 0 || r >= liste_.size()) return;
    secilen_ = liste_[r].id;
    accept();
}

void Tziyaretcisecform::sil() {
    const int r = izgara_->currentRow();
    if (r < 0 || r >= liste_.size()) return;
    if (!ortam_.soru(this, QStringLiteral("Bu ziyaretçiyi silmek istediğinizden emin misiniz? "))) return;
    const Sonuc<> s = ortam_.depo.ziyaretciSil(liste_[r].id);
    if (!s) ortam_.mesaj(this, windowTitle(), s.hata());
    // Reads the list again even if the deletion failed; the selection goes back to the first row.
    filtre();
}

} // namespace velkora::desk
