#pragma once

#include <vector>

// A square matrix as rows.
using TMatrix = std::vector<std::vector<double>>;

// The eigenvalues of a symmetric matrix, largest first, and the eigenvector of each
// (Vectors[i] belongs to Values[i], of unit length).
struct TEigenSystem {
    std::vector<double> Values;
    TMatrix Vectors;
};

// By cyclic Jacobi rotations: slow for large matrices, exact to rounding and the same on
// every run, which suits the hundred-odd descriptors of a sound.
TEigenSystem SymmetricEigen(TMatrix matrix);
