#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstddef>
#include <optional>

// The host's "Open with" dialog: the file's name, the applications in a list
// with the first one chosen, and Qt's standard OK and Cancel buttons. Its own
// texts are short English ones, since the launcher's text tables have none
// for it. Modal over `owner` when given, and laid out in `direction`.
namespace orlix {

inline constexpr const char* kChooserTitle = "Open With";
// The object names tests find the list and the buttons by.
inline constexpr const char* kChooserListName = "applications";
inline constexpr const char* kChooserButtonsName = "buttons";

// The position of the application chosen; none on Cancel or Escape.
[[nodiscard]] std::optional<std::size_t> RunApplicationChooser(QWidget* owner,
                                                               Qt::LayoutDirection direction,
                                                               const QString& fileName,
                                                               const QStringList& applications);

}  // namespace orlix
