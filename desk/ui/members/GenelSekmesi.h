#pragma once
// "Genel Bilgiler": the member's main columns and the photograph (loaded from
// a file or cleared through the buttons or the photo's context menu).

#include <QWidget>
#include <functional>

class QLabel;

namespace velkora::desk {

class UyeAlanEditorleri;

class GenelSekmesi : public QWidget {
public:
    GenelSekmesi(UyeAlanEditorleri &editorler, QWidget *ebeveyn = nullptr);

    // The user chose a photo file / asked to clear the photo.
    std::function<void(const QString &dosya)> resimSecildi;
    std::function<void()> resimTemizlendi;

    QLabel *resimKutusu() const { return resimKutusu_; }
    // Shows a photo (an empty or unreadable one as "Resim yok!").
    void resmiGoster(const QByteArray &jpeg);

private:
    void dosyaSor();
    QLabel *resimKutusu_;
};

} // namespace velkora::desk
