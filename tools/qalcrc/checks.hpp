// SPDX-License-Identifier: MIT
//
// qalcrc's modes that ask the libraries about themselves: --check, --list,
// --list-models and --version.  Each returns the exit status.
#ifndef QALCRC_CHECKS_HPP
#define QALCRC_CHECKS_HPP

namespace qalcrc {

int run_checks();
int list_builtins();
int list_models();
int print_version();

}  // namespace qalcrc

#endif  // QALCRC_CHECKS_HPP
