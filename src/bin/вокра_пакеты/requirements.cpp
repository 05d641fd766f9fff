/*
 * Keeps the requirements placed on each package and a generation per package, raised when its
 * version changes. A requirement from a package holds only while that package is needed and still
 * at the generation recorded with the requirement. Needed packages are recomputed on every query,
 * with nothing cached, so each answer reflects every earlier call to `учесть` and
 * `сменить_версию`.
 */
#include "вокра_пакеты/requirements.hpp"

#include <set>

namespace vokra::пакеты {

namespace {

using Нужные = std::set<std::string>;

bool от_нужного(const ТребованияУстановки& требования, const Нужные& нужные,
                const Требование& требование) {
    // No requester means the project itself, whose requirements always hold. After
    // `сменить_версию`, the old version's requirements stop counting.
    return !требование.запросивший ||
           (нужные.contains(*требование.запросивший) &&
            поколение(требования, *требование.запросивший) == требование.поколение);
}

// The packages that the project needs through requirements that hold: those
// the project asks for, then those their current versions ask for, and so
// on. Packages that require each other and nothing else are not needed.
Нужные нужные_пакеты(const ТребованияУстановки& требования) {
    Нужные нужные;
    // Repeats whole passes until one adds nothing. With the project requiring A and A requiring B,
    // where B is visited before A: the first pass adds A, the second adds B, and the third adds
    // nothing and ends.
    for (bool выросло = true; выросло;) {
        выросло = false;
        for (const auto& [пакет, к_нему] : требования.к_пакету) {
            if (нужные.contains(пакет))
                continue;
            for (const auto& требование : к_нему)
                if (от_нужного(требования, нужные, требование)) {
                    нужные.insert(пакет);
                    выросло = true;
                    break;
                }
        }
    }
    return нужные;
}

}  // namespace

std::uint32_t поколение(const ТребованияУстановки& требования, const std::string& пакет) {
    const auto найдено = требования.поколения.find(пакет);
    // A package whose version never changed is at generation 0.
    return найдено == требования.поколения.end() ? 0 : найдено->second;
}

void учесть(ТребованияУстановки& требования, const std::string& пакет, Требование требование) {
    требования.к_пакету[пакет].push_back(std::move(требование));
}

void сменить_версию(ТребованияУстановки& требования, const std::string& пакет) {
    // A missing entry starts at 0, so the first change makes it 1.
    ++требования.поколения[пакет];
}

bool действует(const ТребованияУстановки& требования, const std::optional<std::string>& запросивший,
               std::uint32_t поколение) {
    // Asks the same rule about a requirement without an interval, made by `запросивший` at
    // `поколение`.
    return от_нужного(требования, нужные_пакеты(требования), {запросивший, поколение, {}});
}

std::optional<ИнтервалВерсий> действующий_интервал(const ТребованияУстановки& требования,
                                                   const std::string& пакет) {
    const auto к_нему = требования.к_пакету.find(пакет);
    if (к_нему == требования.к_пакету.end())
        return std::nullopt;
    const Нужные нужные = нужные_пакеты(требования);
    std::optional<ИнтервалВерсий> итог;
    for (const auto& требование : к_нему->second)
        if (требование.интервал && от_нужного(требования, нужные, требование))
            итог = итог ? пересечь(*итог, *требование.интервал) : *требование.интервал;
    return итог;
}

}  // namespace vokra::пакеты
