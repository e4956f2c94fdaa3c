// The national routes between ETRS89 and S-JTSK over the survey offices' grids, and the heights:
//   the Czech route: ETRS89 to S-JTSK/05 by the reverse of EPSG:5226, the Modified Křovák
//     projection (EPSG:5516), then the ČÚZK correction table (biquadratic) to S-JTSK (EPSG:5514);
//   the Slovak route: EPSG:8365 (ETRS89 to S-JTSK [JTSK03]), then EPSG:8364 (the JTSK03 grid) to
//     S-JTSK; the way back reverses the grid by iteration, then EPSG:8367 (JTSK03 to ETRS89);
//   heights: Baltic 1957 normal height (Bpv) = ETRS89 ellipsoidal height − the quasigeoid, CR-2005
//     over Czechia, DVRM05 over Slovakia.
//
// Which route a point takes: the Czech route wherever the Czech table has data for the point (its
// data follow the Czech border with a margin of up to about 15 km); elsewhere the Slovak route
// wherever the JTSK03 grid covers it within EPSG's area of use for it (47.73-49.61° N,
// 16.84-22.56° E, judged on the ETRS89 point); elsewhere none (the caller's Helmert). The Slovak grid is a
// rectangle that reaches over much of Moravia, where the Czech route is the country's own: there
// PROJ takes the Slovak route, decimetres from ČÚZK's answers, and we do not. The Czech table's
// margin also reaches a little into Slovakia (Skalica, Holíč, Čadca), where the Czech route is
// taken too. The quasigeoid
// follows the route, and where the route's model does not reach (or off both routes) the other one
// covering the point, CR-2005 first.
#pragma once

#include "Geodesy/Krovak.hpp"
#include "Host/Grids/GeoGrid.hpp"

#include <cstddef>
#include <filesystem>
#include <string>

namespace nordlint::host {

enum class NationalRoute { Czech, Slovak, None };

class NationalGrids {
public:
    // The four files, by the names they are published under.
    static constexpr const char* kCzechTable = "cz_cuzk_table_-y-x_3_v1710.tif";
    static constexpr const char* kCzechQuasigeoid = "cz_cuzk_CR-2005.tif";
    static constexpr const char* kSlovakShift = "sk_gku_JTSK03_to_JTSK.tif";
    static constexpr const char* kSlovakQuasigeoid = "sk_gku_Slovakia_ETRS89h_to_Baltic1957.tif";

    // Reads all four from `folder`; false, with `error` naming the file and why, when one fails.
    bool Load(const std::filesystem::path& folder, std::string& error);

    // ETRS89 latitude and longitude (degrees), at an ellipsoidal height in metres, to S-JTSK's on
    // the Bessel ellipsoid (EPSG:4156). None, and `sjtsk` untouched, where neither route covers it.
    NationalRoute ToSjtsk(GeographicPoint etrs89, double height, GeographicPoint& sjtsk) const;

    // The way back; the height is the point's above the Bessel ellipsoid (0 when unknown).
    NationalRoute ToEtrs89(GeographicPoint sjtsk, double height, GeographicPoint& etrs89) const;

    // One route, whatever the rule would choose: false where its grid does not cover the point.
    bool ToSjtskBy(NationalRoute route, GeographicPoint etrs89, double height, GeographicPoint& sjtsk) const;
    bool ToEtrs89By(NationalRoute route, GeographicPoint sjtsk, double height, GeographicPoint& etrs89) const;

    // The same for blocks of points, the Czech route's Helmert and projections in the vector maths
    // (within 1e-6 m of the one-point functions). Forward: ETRS89 latitudes, longitudes and heights
    // (null: all 0) to S-JTSK grid coordinates (EPSG:5514), left as they were for a point of route
    // None. Way back: grid coordinates and heights above the Bessel ellipsoid (null: 0) to
    // ETRS89, left as they were for a point of route None.
    void ToSjtskGridBlock(const double* latitude, const double* longitude, const double* height, double* east,
                          double* north, NationalRoute* routes, std::size_t count) const;
    void ToEtrs89FromGridBlock(const double* east, const double* north, const double* height,
                               double* latitude, double* longitude, NationalRoute* routes,
                               std::size_t count) const;

    // The quasigeoid's height above the GRS 1980 ellipsoid at an ETRS89 point, from the model of
    // `route` (CR-2005 for Czech, DVRM05 for Slovak) or else the other. False off both.
    bool QuasigeoidHeight(GeographicPoint etrs89, NationalRoute route, double& undulation) const;

    // The steps one at a time, for the checks against their published values.
    // S-JTSK (EPSG:5514) to S-JTSK/05 / Modified Krovak (EPSG:5516) by the table; false off its data.
    bool TableForward(GridPoint sjtsk, GridPoint& sjtsk05) const;
    // Its reverse, by iteration.
    bool TableReverse(GridPoint sjtsk05, GridPoint& sjtsk) const;
    // ETRS89 to S-JTSK/05 (Bessel), the reverse of EPSG:5226, and back.
    static GeographicPoint Etrs89ToSjtsk05(GeographicPoint etrs89, double height);
    static GeographicPoint Sjtsk05ToEtrs89(GeographicPoint sjtsk05, double height);

private:
    bool SlovakForward(GeographicPoint jtsk03, GeographicPoint& sjtsk) const;
    bool SlovakReverse(GeographicPoint sjtsk, GeographicPoint& jtsk03) const;

    GeoGrid czechTable, czechQuasigeoid, slovakShift, slovakQuasigeoid;
    // Latitudes and longitudes beyond which no point reaches the Czech table's data (its nodes'
    // S-JTSK positions with a margin far wider than the datums' difference): the blocks try the
    // Czech route only inside.
    double czechSouth = 0.0, czechNorth = 0.0, czechWest = 0.0, czechEast = 0.0;
};

} // namespace nordlint::host
