#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/dialog_spec.h"
#include "platform/font_catalog.h"
#include "platform/launch_token.h"
#include "platform/raise_channel.h"
#include "platform/resources.h"
#include "platform/surface.h"
#include "platform/window_client.h"

namespace orlix {

enum class ReadingOrder { LeftToRight, RightToLeft };

// The launcher's language, for the texts the window system shows of its own
// (a message box's button, the "Open With" dialog).
struct UiLanguage {
  // A code of the language table, "EN".
  std::string code = "EN";
  ReadingOrder order = ReadingOrder::LeftToRight;
  // The launcher's own OK and Cancel, texts 0 and 1; empty where it has none.
  std::string okText;
  std::string cancelText;
};

// What the core asks of the window system. The Qt host implements it in a
// module of its own that is loaded only when it is first needed.
class UiHost {
 public:
  virtual ~UiHost() = default;

  // The language of what the window system shows of its own from now on;
  // English until then. Windows' own boxes and dialogs follow Windows'
  // language, so a host may do nothing with it.
  virtual void SetLanguage(const UiLanguage& language) { static_cast<void>(language); }

  // A warning box with no owner window and one OK button; returns when it
  // is closed.
  virtual void ShowMessage(const std::string& text, const std::string& caption,
                           ReadingOrder order) = 0;

  // Makes the dialog's window, lets the client set it up, shows it and runs
  // it modally; gives the result it ended with.
  virtual std::int32_t RunDialog(WindowClient& client, const DialogSpec& spec) = 0;

  // While dialogs run or a message box shows, answers the raise requests
  // that arrive on `requests`: a request whose title equals the caption of
  // the outermost (the launcher window or the message box) restores and
  // raises it. The channel stays its owner's and must outlive the host, or
  // at least last until another channel is given.
  virtual void AnswerRaiseRequests(RaiseChannel& requests) = 0;

  // A fresh startup token from the window system for a program about to be
  // started; empty where it gives none.
  [[nodiscard]] virtual std::optional<LaunchToken> NextLaunchToken() { return std::nullopt; }

  // A surface of the screen, for measuring and for making fonts.
  [[nodiscard]] virtual std::unique_ptr<Surface> ScreenSurface() = 0;
  [[nodiscard]] virtual const FontCatalog& fonts() const = 0;
  [[nodiscard]] virtual const Resources& resources() const = 0;
};

// The window system, loaded the first time it is needed.
class UiHostSource {
 public:
  virtual ~UiHostSource() = default;
  // Null when the window system can't be loaded.
  [[nodiscard]] virtual UiHost* Get() = 0;
  // A window or a message box is certain from now on, and the startup still
  // has work to do: the source may start loading meanwhile.
  virtual void Anticipate() {}
  // The language the host is given, now when it is loaded, else once it is.
  virtual void SetLanguage(const UiLanguage& language) { static_cast<void>(language); }
};

}  // namespace orlix
