#pragma once
// The host of the services, chosen on the command line.
//
// --host android runs the services' Android path against the Java stand-in of the host class
// (Host/, compiled by the build) in a JVM started in this process. A run that asks for Android
// and finds no JVM stops with a message instead of going on without one: the point of such a run
// is to exercise the JNI bridge, and a run that quietly skipped it would look like a pass.

#include <string>

#include "App/CommandLine.h"

namespace App {

/// Folders searched for the stand-in's classes: $ZOLVEX_HOST_CLASSPATH, else the build's.
std::string HostClassPath();
/// The configuration file the stand-in's "getLocalConfig" answers: $ZOLVEX_HOST_CONFIG, else
/// Host/local_config.json of the source tree.
std::string HostConfigPath();

/// Sets the services' host. For Android: starts the JVM with the stand-in on the class path and
/// binds the host messages; false with `error` when there is no JVM. A missing stand-in class is
/// only warned about on stderr: the game then meets it as the device would, host calls failing.
bool SelectHost(HostKind host, std::string& error);

}  // namespace App
