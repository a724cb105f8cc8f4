#pragma once
// The parameter rows form 4817 brings with it. The installer writes them in this order, restoring
// any that were changed or deleted; the other lists come with the family's base installation.
#include <QString>
#include <vector>

namespace kvt {

struct FilaParametro {
    QString numero, argumento, funcion, correl;
};

const std::vector<FilaParametro>& filasParametroModulo();

} // namespace kvt
