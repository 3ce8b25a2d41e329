// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/family_design.hpp"

#include "filter/checks.hpp"
#include "filter/input_ranges.hpp"

#include <stdexcept>
#include <string>

namespace filter {
namespace {

PrototypeForm prototypeForm(LadderForm form) {
    return form == LadderForm::T ? PrototypeForm::T : PrototypeForm::Pi;
}

std::string text(double value) {
    return detail::numberText(value);
}

void requireRippledOrder(int order, const char* family) {
    if (order < kPrototypeLimits.lowestOrder || order > kPrototypeLimits.highestOrder ||
        order % 2 == 0) {
        throw std::invalid_argument(std::string("a ") + family + " ladder has an odd order from " +
                                    std::to_string(kPrototypeLimits.lowestOrder) + " to " +
                                    std::to_string(kPrototypeLimits.highestOrder) + ", not " +
                                    std::to_string(order));
    }
}

LadderDesign ellipticLadder(int order, LadderForm form, double cutoffMHz, double resistance,
                            const FamilySpec& spec, double ripple) {
    const PrototypeForm shape = prototypeForm(form);
    const bool hasZeros = !spec.zerosMHz.empty();
    if (hasZeros == (spec.stopbandEdgeMHz || spec.stopbandAttenuationDb)) {
        throw std::invalid_argument("an elliptic ladder takes its stopband either as transmission "
                                    "zeros or as a stopband edge and attenuation");
    }
    if (hasZeros) {
        const auto wanted = static_cast<std::size_t>((order - 1) / 2);
        if (spec.zerosMHz.size() != wanted) {
            throw std::invalid_argument("an elliptic ladder of order " + std::to_string(order) +
                                        " has " + std::to_string(wanted) +
                                        " transmission zeros, not " +
                                        std::to_string(spec.zerosMHz.size()));
        }
        std::vector<double> zeros;
        for (const double zero : spec.zerosMHz) {
            const double normalised = zero / cutoffMHz;
            if (!(normalised >= kPrototypeLimits.leastZero &&
                  normalised <= kPrototypeLimits.greatestZero)) {
                throw std::invalid_argument(
                    "a transmission zero lies from " + text(kPrototypeLimits.leastZero) + " to " +
                    text(kPrototypeLimits.greatestZero) + " times the cutoff; " + text(zero) +
                    " MHz is " + text(normalised) + " times " + text(cutoffMHz) + " MHz");
            }
            zeros.push_back(normalised);
        }
        return scalePrototype(ellipticPrototype(order, ripple, zeros, shape), cutoffMHz,
                              resistance);
    }
    if (spec.stopbandAttenuationDb) {
        requireInRange(Input::AttenuationDb, *spec.stopbandAttenuationDb,
                       "the stopband attenuation");
    }
    double edge = 0;
    if (spec.stopbandEdgeMHz) {
        edge = *spec.stopbandEdgeMHz / cutoffMHz;
        if (!(edge >= kPrototypeLimits.leastStopbandEdge &&
              edge <= kPrototypeLimits.greatestStopbandEdge)) {
            throw std::invalid_argument(
                "the stopband edge lies from " + text(kPrototypeLimits.leastStopbandEdge) + " to " +
                text(kPrototypeLimits.greatestStopbandEdge) + " times the cutoff; " +
                text(*spec.stopbandEdgeMHz) + " MHz is " + text(edge) + " times " +
                text(cutoffMHz) + " MHz");
        }
        if (spec.stopbandAttenuationDb) {
            const double reached = cauerStopbandMinimumDb(order, ripple, edge);
            if (reached < *spec.stopbandAttenuationDb) {
                throw std::invalid_argument("an elliptic ladder of order " + std::to_string(order) +
                                            " reaches " + text(reached) + " dB from " +
                                            text(*spec.stopbandEdgeMHz) + " MHz, not " +
                                            text(*spec.stopbandAttenuationDb) + " dB");
            }
        }
    } else {
        edge = cauerStopbandEdge(order, ripple, *spec.stopbandAttenuationDb);
    }
    return scalePrototype(cauerPrototype(order, ripple, edge, shape), cutoffMHz, resistance);
}

} // namespace

LadderDesign designFamilyLadder(int order, LadderForm form, double cutoffMHz, double resistance,
                                const FamilySpec& spec, Arithmetic arithmetic) {
    if (spec.family == Family::Butterworth) {
        if (spec.rippleDb || !spec.zerosMHz.empty() || spec.stopbandEdgeMHz ||
            spec.stopbandAttenuationDb) {
            throw std::invalid_argument(
                "a Butterworth ladder has no ripple, stopband or transmission zeros");
        }
        return designLadder(order, form, cutoffMHz, resistance, arithmetic);
    }
    const bool elliptic = spec.family == Family::Elliptic;
    requireRippledOrder(order, elliptic ? "elliptic" : "Chebyshev");
    if (!spec.rippleDb) {
        throw std::invalid_argument("a Chebyshev or elliptic ladder needs its passband ripple");
    }
    requireInRange(Input::RippleDb, *spec.rippleDb, "the ripple");
    requireInRange(Input::CutoffMHz, cutoffMHz, "the cutoff frequency");
    if (!elliptic) {
        if (!spec.zerosMHz.empty() || spec.stopbandEdgeMHz || spec.stopbandAttenuationDb) {
            throw std::invalid_argument(
                "a Chebyshev ladder has no stopband edge or transmission zeros");
        }
        return scalePrototype(chebyshevPrototype(order, *spec.rippleDb, prototypeForm(form)),
                              cutoffMHz, resistance);
    }
    return ellipticLadder(order, form, cutoffMHz, resistance, spec, *spec.rippleDb);
}

int familyPartCount(Family family, int order) {
    return family == Family::Elliptic ? order + (order - 1) / 2 : order;
}

} // namespace filter
