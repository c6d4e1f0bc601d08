#pragma once
// "Özlük Bilgileri": the member's personal columns.

#include <QWidget>

namespace velkora::desk {

class UyeAlanEditorleri;

class OzlukSekmesi : public QWidget {
public:
    OzlukSekmesi(UyeAlanEditorleri &editorler, QWidget *ebeveyn = nullptr);
};

} // namespace velkora::desk
