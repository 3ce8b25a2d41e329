// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a measured file beside the 40 m ladder, as horomeru-cli --measured and the
// response window take it: whatever the reader accepts is compared and fitted without a crash,
// the fit never reports a part beyond its bounds, and every report of it can be written.

#include "filter/analysis.hpp"
#include "filter/measured_fit.hpp"
#include "formats/measured_report.hpp"
#include "formats/touchstone_reader.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

namespace {

// A measurement of a few hundred points is what an analyser saves; more only slows the fit.
constexpr std::size_t kMostPoints = 256;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto read = formats::readTouchstone(bytes);
    auto* measured = std::get_if<formats::TouchstoneData>(&read);
    if (measured == nullptr || measured->frequenciesHz.size() > kMostPoints) {
        return 0;
    }
    static const filter::AnalysisRequest request = [] {
        filter::AnalysisRequest r = filter::windowDesignRequest(5, calc::LadderForm::T, {7.1, 50});
        r.operatingMHz = 7.05;
        return r;
    }();
    static const filter::Analysis analysis = filter::analyse(request);
    if (measured->referenceOhm != request.resistance) {
        read = formats::renormalise(*measured, request.resistance);
        measured = std::get_if<formats::TouchstoneData>(&read);
        if (measured == nullptr) {
            return 0;
        }
    }
    const filter::Measurement measurement = formats::measurementOf(*measured);
    formats::MeasuredResult result;
    result.comparison = filter::compareMeasured(analysis, request, measurement);
    result.fit = filter::fitMeasured(analysis, request, measurement);
    for (const filter::FittedPart& part : result.fit.parts) {
        const double ratio = part.fittedValue / part.builtValue;
        if (!(ratio >= 0.4999 && ratio <= 2.0001)) {
            std::abort();
        }
    }
    if (result.fit.verdict == filter::FitVerdict::Trusted &&
        !(result.fit.residualAfter <= filter::kFitTrustedResidual)) {
        std::abort();
    }
    const std::vector<formats::MeasuredResult> results{result};
    (void)formats::measuredTable(results, analysis);
    (void)formats::measuredJson(results);
    (void)formats::measuredCsv(results);
    return 0;
}
