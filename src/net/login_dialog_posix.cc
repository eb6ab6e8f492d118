#include "net/credentials.h"

namespace {

// The native build has no windows: a login that would need the dialog counts as cancelled.
class NoLoginDialog : public LoginPresenter {
public:
  bool ask(int, Credentials &) override { return false; }
};

} // namespace

LoginPresenter &system_login_presenter() {
  static NoLoginDialog presenter;
  return presenter;
}
