// SPDX-License-Identifier: MIT
//
// qalcrc's modes that ask the library about itself: --check, --list and
// --version.  Each returns the exit status.
#ifndef QALCRC_CHECKS_HPP
#define QALCRC_CHECKS_HPP

namespace qalcrc {

int run_checks();
int list_builtins();
int print_version();

}  // namespace qalcrc

#endif  // QALCRC_CHECKS_HPP
