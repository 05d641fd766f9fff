// The version requirements that the requests of one install made on each
// package, and which of them still hold. A package that the install chose
// again at another version withdraws what its earlier versions required, and
// a package that nothing needs any longer requires nothing: only the
// requirements that hold can make a version conflict.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "вокра_пакеты/versions.hpp"

namespace vokra::пакеты {

struct Требование {
    std::optional<std::string> запросивший;  // none: the project's own manifest
    // The requester's version in this run when it made the request (see
    // `поколение`).
    std::uint32_t поколение = 0;
    std::optional<ИнтервалВерсий> интервал;  // none: no version was asked for
};

struct ТребованияУстановки {
    std::map<std::string, std::vector<Требование>> к_пакету;
    // How many times each package was installed again at another version in
    // this run.
    std::map<std::string, std::uint32_t> поколения;
};

// The package's version in this run: 0 for the first one chosen.
std::uint32_t поколение(const ТребованияУстановки& требования, const std::string& пакет);

// A request on the package was taken.
void учесть(ТребованияУстановки& требования, const std::string& пакет, Требование требование);

// The package is installed again at another version: what its earlier
// versions required no longer holds.
void сменить_версию(ТребованияУстановки& требования, const std::string& пакет);

// Whether a request made by `запросивший` in its version `поколение` holds:
// one of the project's, or one of the current version of a package that a
// requirement that holds needs.
bool действует(const ТребованияУстановки& требования, const std::optional<std::string>& запросивший,
               std::uint32_t поколение);

// The packages that requirements that hold ask for: those the project asks
// for, then those their current versions ask for, and so on. Packages that
// require each other and nothing else are not among them.
std::set<std::string> нужные_пакеты(const ТребованияУстановки& требования);

// The packages whose requirements on `пакет` hold; `нужные` as given above.
std::set<std::string> действующие_запросившие(const ТребованияУстановки& требования,
                                              const std::set<std::string>& нужные,
                                              const std::string& пакет);

// The intersection of the intervals of the requirements on the package that
// hold; none when none of them asks for a version. A request taken again
// leaves its own requirement (`кроме`) out.
std::optional<ИнтервалВерсий> действующий_интервал(const ТребованияУстановки& требования,
                                                   const std::string& пакет,
                                                   const Требование* кроме = nullptr);

}  // namespace vokra::пакеты
