# SPDX-License-Identifier: GPL-3.0-or-later
# Debian packages, sourced by the run, test and web scripts.
# shellcheck disable=SC2034
build_packages=(cmake ninja-build g++ libfast-float-dev libfmt-dev qt6-base-dev qt6-svg-dev
    qt6-translations-l10n fonts-ipafont-gothic)
# The web edition: emscripten (with clang, lld, binaryen and Debian's node-acorn), GoogleTest's
# sources, the font tools for the Japanese face, Node to run the module and its tests.
web_build_packages=(cmake ninja-build g++ libfast-float-dev libfmt-dev emscripten libgtest-dev python3
    python3-fonttools python3-brotli fonts-ipafont-gothic nodejs)
test_packages=("${build_packages[@]}" "${web_build_packages[@]}" clang libclang-rt-14-dev
    libgtest-dev libbenchmark-dev locales xvfb xdotool lintian desktop-file-utils dpkg-dev file
    python3 ngspice python3-scipy python3-mpmath python3-numpy python3-scikit-rf
    chromium chromium-driver python3-selenium shared-mime-info libglib2.0-bin poppler-utils)
