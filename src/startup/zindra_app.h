#pragma once

#include <span>
#include <string_view>

#include "common/app_state.h"
#include "platform/instance_marker.h"
#include "platform/services.h"
#include "platform/ui_host.h"

// The application: the whole startup, from the command line to the product
// shown, the direct opening of a sole manual, or the modal launcher window.
// It owns what every window of the run reads. The window system is loaded
// only when a message or the window is needed.
namespace orlix {

class CZindraDlg;
class UiHost;

class CZindraApp {
 public:
  CZindraApp(const Services& services, InstanceMarker& marker, UiHostSource& ui);

  // The life of the process; always false, there is no message loop after it.
  bool InitInstance(std::span<const std::string_view> arguments);

  ApplicationState state;

 private:
  void ShowStartupMessage(const std::string& text, const std::string& caption);
  // From here on, raise requests to the claimed marker reach `ui`.
  void AnswerRaiseRequests(UiHost& ui);

  const Services& services_;
  InstanceMarker& marker_;
  UiHostSource& ui_;
};

// Lets the window's product button and window menu run the product selection
// and version dialogs on `ui`, for the window's product and language as they
// are when the dialog opens.
void ConnectDialogs(CZindraDlg& window, const Services& services,
                    const ApplicationState& application, UiHost& ui);

}  // namespace orlix
