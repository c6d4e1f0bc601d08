#pragma once
// Qt's own texts (the standard "Yes"/"No"/"OK"/"Cancel" buttons, file and
// print dialogs, calendars) in Turkish, as the rest of the programs speak.

namespace velkora {

// Installs Qt's Turkish catalogue on the running application. Returns false
// (and the texts stay English) when the catalogue is not installed.
bool qtCevirisiniYukle();

} // namespace velkora
