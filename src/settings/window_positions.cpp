// SPDX-License-Identifier: GPL-2.0-or-later
#include "settings/window_positions.h"

#include "settings/settings_keys.h"

namespace tarvella {
namespace {

// Each Visit* walks the values in their stored order for as long as the
// visitor returns true, so reading and writing share one list of names.

template <typename Form, typename Visitor>
bool VisitFormValues(Form& form, Visitor&& visit) {
  // Every value name starts with the form's component name; the state joins it without an
  // underscore, e.g. form "Main" gives "MainState" and "Main_Top".
  const std::string& f = form.name;
  // The && chain stops at the first visit that returns false, which is how a missing value ends a
  // read; the writing visitor always returns true, so a write goes through every value.
  return visit(f + "State", form.state) && visit(f + "_Top", form.top) &&
         visit(f + "_Left", form.left) && visit(f + "_Width", form.width) &&
         visit(f + "_Height", form.height) && visit(f + "_Visible", form.visible) &&
         visit(f + "_IsDocked", form.is_docked);
}

template <typename Panel, typename Visitor>
bool VisitPanelValues(const std::string& form_name, Panel& panel, Visitor&& visit) {
  // The panel name is appended directly to the form name, e.g. form "Log" with panel "Tree" gives
  // "LogTree_Top".
  const std::string prefix = form_name + panel.name;
  return visit(prefix + "_Top", panel.top) && visit(prefix + "_Left", panel.left) &&
         visit(prefix + "_Width", panel.width) && visit(prefix + "_Height", panel.height);
}

template <typename Geometry, typename Visitor>
bool VisitGeometryValues(Geometry& geometry, Visitor&& visit) {
  // These values live under the settings key rather than the window positions key, so they are
  // kept with the options.
  return visit("MainTop", geometry.MainTop) && visit("MainLeft", geometry.MainLeft) &&
         visit("LogTop", geometry.LogTop) && visit("LogLeft", geometry.LogLeft) &&
         visit("LogWidth", geometry.LogWidth) && visit("LogHeight", geometry.LogHeight);
}

// Booleans are stored as integers, as every flag of the settings.
template <typename T>
bool ReadValue(const SettingsKey& key, const std::string& name, std::optional<T>& value) {
  // Every value is read as an integer whatever T is; a failed read leaves `value` as it was, empty
  // after ClearValues or for a fresh MainGeometry.
  const auto read = key.ReadInteger(name);
  if (!read.ok()) {
    return false;
  }
  if constexpr (std::is_same_v<T, bool>) {
    // Any non-zero integer reads as true.
    value = read.value != 0;
  } else {
    value = read.value;
  }
  return true;
}

template <typename T>
bool WriteValue(SettingsKey& key, const std::string& name, const std::optional<T>& value) {
  // An empty value is skipped rather than written, so a value the store already held under that
  // name stays; returning true keeps the visit going.
  if (value) {
    // A bool is written as 0 or 1.
    key.WriteInteger(name, static_cast<std::int32_t>(*value));
  }
  return true;
}

bool ReadForm(const SettingsKey& key, FormPosition& form) {
  const auto read = [&key](const std::string& name, auto& value) {
    return ReadValue(key, name, value);
  };
  // A value missing among the form's own values leaves every panel of the form unread and empty.
  if (!VisitFormValues(form, read)) {
    return false;
  }
  for (auto& panel : form.panels) {
    // A panel missing a value also leaves the later panels of this form unread.
    if (!VisitPanelValues(form.name, panel, read)) {
      return false;
    }
  }
  return true;
}

void WriteForm(SettingsKey& key, const FormPosition& form) {
  const auto write = [&key](const std::string& name, const auto& value) {
    return WriteValue(key, name, value);
  };
  VisitFormValues(form, write);
  for (const auto& panel : form.panels) {
    VisitPanelValues(form.name, panel, write);
  }
}

// Keeps only the names the caller asked for.
void ClearValues(FormPosition& form) {
  // A fresh FormPosition has every optional empty; only the form and panel names carry over, so a
  // value from an earlier load cannot outlive a missing stored one.
  FormPosition cleared;
  cleared.name = form.name;
  for (const auto& panel : form.panels) {
    PanelPosition named;
    named.name = panel.name;
    cleared.panels.push_back(std::move(named));
  }
  form = std::move(cleared);
}

}  // namespace

bool SaveWindowPositions(SettingsStore& store, const std::vector<FormPosition>& forms) {
  // With create=true, saving makes the key when it is absent; a null key means it could not be
  // opened or made.
  const auto key = store.OpenKey(kWindowPositionsKey, /*create=*/true);
  if (key == nullptr) {
    return false;
  }
  for (const auto& form : forms) {
    WriteForm(*key, form);
  }
  return key->Flush();
}

bool LoadWindowPositions(SettingsStore& store, std::vector<FormPosition>& forms) {
  for (auto& form : forms) {
    // Cleared before the key is opened, so even with no stored key the forms come back with empty
    // values.
    ClearValues(form);
  }
  const auto key = store.OpenKey(kWindowPositionsKey, /*create=*/false);
  if (key == nullptr) {
    return false;
  }
  for (auto& form : forms) {
    // ReadForm's result is ignored: a form with a gap keeps what was read before it, and the next
    // form is still read.
    ReadForm(*key, form);
  }
  return true;
}

MainGeometry LoadMainGeometry(SettingsStore& store) {
  MainGeometry geometry;
  // With no settings key every member stays empty.
  if (const auto key = store.OpenKey(kSettingsKey, /*create=*/false)) {
    VisitGeometryValues(geometry, [&key](const std::string& name, auto& value) {
      return ReadValue(*key, name, value);
    });
  }
  return geometry;
}

bool SaveMainGeometry(SettingsStore& store, const MainGeometry& geometry) {
  const auto key = store.OpenKey(kSettingsKey, /*create=*/true);
  if (key == nullptr) {
    return false;
  }
  VisitGeometryValues(geometry, [&key](const std::string& name, const auto& value) {
    return WriteValue(*key, name, value);
  });
  return key->Flush();
}

}  // namespace tarvella
