#pragma once

#include <string>
#include <string_view>

namespace penwright::ui {

// The hint to teach for a focused control, from its published metadata: the first of its
// descriptive texts. The inspector puts the control's own texts first — its label, else its
// description, else its placeholder, the order the classifier weighs them in — so this is the
// text the user sees on the field. The texts after it (role name, identifier, neighbours'
// labels) would tie the mapping to one form's layout. Empty when there is no metadata.
std::string hintFromMetadata(std::string_view metadata);

} // namespace penwright::ui
