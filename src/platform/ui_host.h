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

// What the core asks of the window system. The Qt host implements it in a
// module of its own that is loaded only when it is first needed.
class UiHost {
 public:
  virtual ~UiHost() = default;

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
};

}  // namespace orlix
