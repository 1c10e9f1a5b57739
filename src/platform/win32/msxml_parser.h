#pragma once

#include <memory>

#include "platform/xml_document.h"

namespace orlix {

// MSXML 3.0's DOM behind the core's document interface: loaded synchronously,
// without validation and without resolving external entities or an external
// DTD; internal entities are expanded. COM must be initialised on the calling
// thread; without it every load fails. Documents and their elements are used
// on the thread that loaded them.
[[nodiscard]] std::unique_ptr<XmlParser> MakeMsxmlParser();

}  // namespace orlix
