#include "platform/lang/error.h"

namespace qx::lang {

RuntimeError::RuntimeError(ErrorRef info) : info_(std::move(info)) {}

ErrorRef makeError(int genCode, std::string description, std::string operation,
                   std::string subSystem, int subCode) {
  auto e = std::make_shared<ErrorInfo>();
  e->genCode = genCode;
  e->description = std::move(description);
  e->operation = std::move(operation);
  e->subSystem = std::move(subSystem);
  e->subCode = subCode;
  return e;
}

void raise(ErrorRef err) { throw RuntimeError(std::move(err)); }

void raiseError(int genCode, std::string description, std::string operation, Values args) {
  auto e = makeError(genCode, std::move(description), std::move(operation));
  e->args = std::move(args);
  raise(std::move(e));
}

}  // namespace qx::lang
