#include "tablestore/layout.h"

namespace zuvin {

const Layout& LayoutOf(std::string_view file_name) {
  static const Layout pipe{};
  static const Layout colon{':', true, {}, true};
  static const Layout work{'|', false, {"N1", "F1"}, true};
  if (file_name == "presear.txt") return colon;
  if (file_name == "dataorg.txt") return work;
  return pipe;
}

}  // namespace zuvin
