// The Helmert transformation over blocks of points, in the platform's vector maths where there is
// one (Geodesy/VectorMath.hpp; this file is compiled as the geodesy's block files are).
#include "Geodesy/VectorMath.hpp"

#include "Host/Grids/HelmertBlock.hpp"
#include "Host/Grids/HelmertCore.hpp"

namespace nordlint::host {

NORDLINT_BLOCK_TARGETS
void HelmertBlock(const HelmertParameters& h, bool reverse, const double* latitude, const double* longitude,
                  const double* height, double* outLatitude, double* outLongitude, std::size_t count) {
    const helmert::Setup s = helmert::MakeSetup(h, reverse);
    if (height == nullptr) {
        NORDLINT_SIMD_LOOP
        for (std::size_t i = 0; i < count; ++i) {
            helmert::Transform(s, latitude[i], longitude[i], 0.0, outLatitude[i], outLongitude[i]);
        }
        return;
    }
    NORDLINT_SIMD_LOOP
    for (std::size_t i = 0; i < count; ++i) {
        helmert::Transform(s, latitude[i], longitude[i], height[i], outLatitude[i], outLongitude[i]);
    }
}

} // namespace nordlint::host
