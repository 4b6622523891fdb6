package com.tessurik.plovendraskium;

import android.content.Context;
import android.content.SharedPreferences;

/**
 * The settings store the library shares with the host: the app's
 * SharedPreferences. The library reads and writes it through these static
 * methods on its GL thread; the host (its ad adapter writing
 * "Ad_Gravity_Bottom", say) uses the same methods. Every write is seen at once
 * by the next read and goes to disk in the background (apply), so flush() has
 * nothing left to wait for. SharedPreferences has no doubles: a double is kept
 * as its text, which the library reads back as a number.
 */
public final class SharedSettings {
    private static volatile SharedPreferences prefs;

    private SharedSettings() {}

    static void open(Context c) {
        if (prefs == null) prefs = c.getSharedPreferences("dentist_settings", Context.MODE_PRIVATE);
    }

    public static Object get(String key) {
        SharedPreferences p = prefs;
        return p == null ? null : p.getAll().get(key);
    }

    public static void putBoolean(String key, boolean v) {
        if (prefs != null) prefs.edit().putBoolean(key, v).apply();
    }

    public static void putInt(String key, int v) {
        if (prefs != null) prefs.edit().putInt(key, v).apply();
    }

    public static void putFloat(String key, float v) {
        if (prefs != null) prefs.edit().putFloat(key, v).apply();
    }

    public static void putDouble(String key, double v) {
        if (prefs != null) prefs.edit().putString(key, Double.toString(v)).apply();
    }

    public static void putString(String key, String v) {
        if (prefs != null) prefs.edit().putString(key, v).apply();
    }

    public static boolean flush() {
        return prefs != null;
    }
}
