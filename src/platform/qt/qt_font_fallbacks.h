#pragma once

#include <QString>
#include <QStringList>

// The families Qt's fontconfig database tries, best first, for a face it
// does not have, asked of fontconfig as that database asks it: an upright
// face in the user's language with no style hint. Qt takes the first of
// them it lists; asked here, no font engine is made for the answer.
namespace orlix {

[[nodiscard]] QStringList FontconfigFallbacks(const QString& family);

// The family Qt resolves `family` to, of the fallbacks above and the
// families Qt lists (`listed`); empty where only Qt can tell: a family it
// lists by foundry ("Nimbus Sans [urw]"), whose foundry it chooses itself.
[[nodiscard]] QString FirstListedFallback(const QString& family, const QStringList& listed);

}  // namespace orlix
