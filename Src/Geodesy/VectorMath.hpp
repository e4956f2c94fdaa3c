// The vector maths of the block functions; included first by each file that loops over blocks of
// points, which the build compiles with the flags below (Geodesy.cmake).
//
// With NORDLINT_VECTOR_MATH (set by the build for glibc on x86-64, with -fopenmp-simd and
// -fno-math-errno for those files only) their loops call glibc's vector maths library, libmvec:
// its functions are declared here as having SIMD variants, which glibc's own headers do only under
// -ffast-math, and each loop is built three times, for AVX-512 (eight points a step, libmvec's
// AVX-512 variants), AVX2 (four) and the baseline (SSE2, two), the one for the machine being chosen
// at load time. Elsewhere (the Windows build among them) the same loops run
// one point at a time.
#pragma once

#if defined(NORDLINT_VECTOR_MATH)
#include <cmath>
extern "C" {
__attribute__((__simd__("notinbranch"))) double sin(double) noexcept;
__attribute__((__simd__("notinbranch"))) double cos(double) noexcept;
__attribute__((__simd__("notinbranch"))) double log(double) noexcept;
__attribute__((__simd__("notinbranch"))) double asin(double) noexcept;
__attribute__((__simd__("notinbranch"))) double atan2(double, double) noexcept;
}
#define NORDLINT_BLOCK_TARGETS __attribute__((target_clones("avx512f", "avx2", "default")))
#define NORDLINT_SIMD_LOOP _Pragma("omp simd")
#else
#define NORDLINT_BLOCK_TARGETS
#define NORDLINT_SIMD_LOOP
#endif
