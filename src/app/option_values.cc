#include "app/option_values.h"

#include "app/run_context.h"
#include "frame/program_options.h"

SignatureSettings signature_settings_from_options() {
  SignatureSettings signatures;
  signatures.verify = !NoVerifyOption;
  signatures.keys.sexpr_keys = SexprPublicKeyOption.values();
  signatures.keys.key_urls = PublicKeyOption.values();
  signatures.keys.use_untrusted = UntrustedKeysOption;
  signatures.keys.keep_untrusted = KeepUntrustedKeysOption;
  return signatures;
}

CommandLineRequests command_line_requests_from_options() {
  return CommandLineRequests(PackagesOption.values(), CategoriesOption.values(), RemovePackagesOption.values(),
                             RemoveCategoriesOption.values());
}

void take_option_values(RunContext &context) {
  context.options.sites = SiteOption.values();
  context.options.only_site = OnlySiteOption;
  context.install.replace_at_reboot = !NoReplaceOnRebootOption;
  context.signatures = signature_settings_from_options();
  context.requests = command_line_requests_from_options();
}
