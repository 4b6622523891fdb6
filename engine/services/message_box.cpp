/*
 * Reports a message box to the trace, then hands it to the installed presenter or, without one,
 * logs it.
 */
#include "services/message_box.h"

#include <string>

#include "base/log.h"
#include "base/trace.h"

namespace sprout {

namespace {
MessageBoxPresenter& presenter() {
    // Built on first use, so a presenter can be installed even during static initialisation.
    static MessageBoxPresenter p;
    return p;
}
}  // namespace

void setMessageBoxPresenter(MessageBoxPresenter p) { presenter() = std::move(p); }

void showMessageBox(std::string_view title, std::string_view text) {
    if (trace::active()) trace::emit("messagebox", "show", trace::Fields().add("title", title).add("text", text).str());
    if (presenter()) {
        presenter()(title, text);
        return;
    }
    logEngine("message box \"%s\": %s", std::string(title).c_str(), std::string(text).c_str());
}

}  // namespace sprout
