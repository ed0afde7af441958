/*
 * Diagonalises a symmetric matrix by cyclic Jacobi rotations. Each sweep zeroes every off-diagonal
 * pair (p, q) once, rotating a on both sides and collecting the same rotations into v, which
 * starts as the identity. Sweeps stop when the off-diagonal squares are negligible against the
 * diagonal's, or after MostSweeps. The diagonal then holds the eigenvalues and v's columns the
 * eigenvectors, which are reordered by descending value.
 */
#include "analysis/SymmetricEigen.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr int MostSweeps = 60;
constexpr double OffDiagonalLeft = 1e-22; // of the squared off-diagonal sum against the diagonal's

double OffDiagonalSquares(const TMatrix& a) {
    double sum = 0;
    for (size_t p = 0; p < a.size(); ++p)
        for (size_t q = p + 1; q < a.size(); ++q)
            sum += a[p][q] * a[p][q];
    return sum;
}

double DiagonalSquares(const TMatrix& a) {
    double sum = 0;
    for (size_t p = 0; p < a.size(); ++p)
        sum += a[p][p] * a[p][p];
    return sum;
}

// Turns columns p and q of m by the angle whose cosine and sine are c and s.
void RotateColumns(TMatrix& m, size_t p, size_t q, double c, double s) {
    for (auto& row : m) {
        const double mp = row[p], mq = row[q];
        row[p] = c * mp - s * mq;
        row[q] = s * mp + c * mq;
    }
}

void RotateRows(TMatrix& m, size_t p, size_t q, double c, double s) {
    for (size_t k = 0; k < m.size(); ++k) {
        const double mp = m[p][k], mq = m[q][k];
        m[p][k] = c * mp - s * mq;
        m[q][k] = s * mp + c * mq;
    }
}

// Zeroes a[p][q] (and a[q][p]) by one rotation, gathered into v.
void Annihilate(TMatrix& a, TMatrix& v, size_t p, size_t q) {
    if (a[p][q] == 0)
        return;
    // theta is the cotangent of twice the rotation angle. t is the smaller root of t² + 2θt − 1 =
    // 0, the tangent of an angle of at most 45°, written to avoid cancellation. For example, equal
    // diagonal entries give θ = 0 and t = 1, a 45° turn.
    const double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
    const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
    const double c = 1 / std::sqrt(t * t + 1), s = t * c;
    // Rotating columns and then rows forms Rᵀ·a·R. Applying R to v from the right keeps v's
    // columns tracking the eigenvectors.
    RotateColumns(a, p, q, c, s);
    RotateRows(a, p, q, c, s);
    RotateColumns(v, p, q, c, s);
}

} // namespace

TEigenSystem SymmetricEigen(TMatrix a) {
    const size_t n = a.size();
    TMatrix v(n, std::vector<double>(n, 0.0));
    for (size_t i = 0; i < n; ++i)
        v[i][i] = 1;
    // An empty or already diagonal matrix fails the test at once and gets no sweep.
    for (int sweep = 0; sweep < MostSweeps && OffDiagonalSquares(a) > OffDiagonalLeft * DiagonalSquares(a);
         ++sweep)
        for (size_t p = 0; p < n; ++p)
            for (size_t q = p + 1; q < n; ++q)
                Annihilate(a, v, p, q);
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    // The stable sort keeps equal eigenvalues in index order, so the output is the same on every
    // run.
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return a[x][x] > a[y][y]; });
    TEigenSystem system;
    for (const size_t i : order) {
        system.Values.push_back(a[i][i]);
        std::vector<double> vector(n);
        for (size_t k = 0; k < n; ++k)
            vector[k] = v[k][i];
        system.Vectors.push_back(std::move(vector));
    }
    return system;
}
