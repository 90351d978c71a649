// Readers no code of ours wrote, for the kill tests: a script run by /usr/bin/python3 (dbfread) or
// /usr/bin/perl (XBase), and the index check every such test shares: each NTX entry must be the key
// of its record and every live record must have its entry; a directory it cannot read is a problem.
#pragma once
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/install/process.h"

namespace qbtest {

inline bool haveProgram(const char* path) { return ::access(path, X_OK) == 0; }

// Runs `script` with `interpreter` over `dataDir` (its one argument); stdout and stderr together.
inline std::string runCheckScript(const std::string& interpreter, const std::string& scratchDir,
                                  const std::string& script, const std::string& dataDir) {
  const std::string path = scratchDir + "/check." + (interpreter.find("perl") != std::string::npos ? "pl" : "py");
  std::ofstream(path) << script;
  const auto r = install::testsupport::runProgram({interpreter, path, dataDir}, scratchDir);
  return r.out + r.err;
}

// Perl's XBase::Index over every subdirectory of its argument: the sales indexes SERIALES, FECHA,
// DETASERI, DETAVEND and NUM_JUGA, and those of the cancellation, payment and prize tables (TIPOLOTE,
// TICKELIM, NUM_ELIM, MTOTALES, MTOTALE2, GANADOR2, GANADOR3, GANADOR4, TOTALES, TOTALCAJ, NGANADOR,
// NGANADO2, NGANADO3, NGANADO4), each when its file is there. Prints "OK <records checked>" or
// the problems.
inline const char* const kIndexCheck = R"PL(
use strict; use XBase; use XBase::Index;
my $top = shift;
my (@problems, %checked);
opendir(my $dh, $top) or die; my @dirs = sort grep { !/^\./ } readdir($dh);
for my $sub (@dirs) { my $d = "$top/$sub";
sub dmy { my $x = shift; return '  /  /    ' unless $x; return substr($x,6,2).'/'.substr($x,4,2).'/'.substr($x,0,4); }
sub num { my ($v, $w) = @_; return sprintf('%0'.$w.'d', $v || 0); }
my %indexes = (
  'SERIALES' => ['SERIALES', sub { num($_[0]{SERIAL}, 8) }],
  'FECHA'    => ['SERIALES', sub { $_[0]{FECHA} || '        ' }],
  'DETASERI' => ['DETASERI', sub { num($_[0]{SERIAL}, 8) }],
  'DETAVEND' => ['DETASERI', sub { ($_[0]{FECHA} || '        ').$_[0]{VENDEDOR}.$_[0]{LOTERIA} }],
  'NUM_JUGA' => ['NUM_JUGA', sub { my $r = $_[0]; dmy($r->{FECHA}).$r->{NO_LISTA}.$r->{LOTERIA}.$r->{TIPO}.num($r->{NUMERO},3).$r->{SIGNO} }],
  'TIPOLOTE' => ['TIPOLOTE', sub { $_[0]{LOTERIA}.$_[0]{TIPO} }],
  'ILISTAS'  => ['ILISTAS', sub { ($_[0]{FECHA} || '        ').$_[0]{LOTERIA}.$_[0]{TIPO} }],
  'TICKELIM' => ['TICKELIM', sub { ($_[0]{FECHA_ELIM} || '        ').$_[0]{VENDEDOR}.num($_[0]{SERIAL}, 8) }],
  'NUM_ELIM' => ['NUM_ELIM', sub { num($_[0]{SERIAL}, 8).$_[0]{LOTERIA} }],
  'MTOTALES' => ['MTOTALES', sub { ($_[0]{FECHA} || '        ').$_[0]{VENDEDOR}.$_[0]{LOTERIA} }],
  'MTOTALE2' => ['MTOTALES', sub { ($_[0]{FECHA} || '        ').$_[0]{LOTERIA}.$_[0]{VENDEDOR} }],
  'GANADOR2' => ['GANADORE', sub { my $r = $_[0]; dmy($r->{FECHA}).$r->{NO_LISTA}.num($r->{SERIAL},8).$r->{LOTERIA}.$r->{TIPO}.$r->{SIGNO} }],
  'GANADOR3' => ['GANADORE', sub { my $r = $_[0]; dmy($r->{FECHA}).$r->{LOTERIA}.$r->{TIPO}.$r->{SIGNO} }],
  'GANADOR4' => ['GANADORE', sub { dmy($_[0]{FECHA_PAGO}).num($_[0]{SERIAL}, 8) }],
  'TOTALES'  => ['TOTALES', sub { ($_[0]{FECHA} || '        ').$_[0]{LOTERIA}.$_[0]{TIPO}.$_[0]{SIGNO} }],
  'TOTALCAJ' => ['TOTALCAJ', sub { ($_[0]{FECHA} || '        ').$_[0]{VENDEDOR}.$_[0]{LOTERIA} }],
  'NGANADOR' => ['NGANADOR', sub { dmy($_[0]{FECHA}).$_[0]{NO_LISTA}.$_[0]{LOTERIA} }],
  'NGANADO2' => ['NGANADOR', sub { dmy($_[0]{FECHA}).$_[0]{LOTERIA}.sprintf('%1d', $_[0]{LUGAR} || 0) }],
  'NGANADO3' => ['NGANADOR', sub { my $n = num($_[0]{NUMERO}, 3); sprintf('%1d', $_[0]{LUGAR} || 0).substr($n, 1, 2).substr($n, 0, 1).$_[0]{LOTERIA} }],
  'NGANADO4' => ['NGANADOR', sub { sprintf('%1d', $_[0]{LUGAR} || 0).num($_[0]{NUMERO}, 3).$_[0]{LOTERIA} }],
);
eval { for my $ix (sort keys %indexes) {
  next unless -e "$d/$ix.NTX";
  my ($table, $keyof) = @{$indexes{$ix}};
  my $t = XBase->new("$d/$table.DBF") or die XBase->errstr;
  my %width; my @names = $t->field_names; my @lengths = $t->field_lengths; my @types = $t->field_types;
  for my $k (0 .. $#names) { $width{$names[$k]} = $lengths[$k] if $types[$k] eq 'C'; }
  my %want;
  for my $n (0 .. $t->last_record) {
    my $h = $t->get_record_as_hash($n);
    next if $h->{_DELETED};
    my %r = map { $_ => (defined $h->{$_} ? $h->{$_} : '') } keys %$h;
    for my $f (keys %width) { $r{$f} = sprintf('%-'.$width{$f}.'s', $r{$f}) if exists $r{$f}; }
    $want{($n + 1)} = $keyof->(\%r);
    $checked{"$d $ix $n"} = 1;
  }
  my $i = XBase::Index->new("$d/$ix.NTX", type => 'char') or die XBase::Index->errstr;
  $i->prepare_select;
  my %have;
  while (my ($key, $rec) = $i->fetch) { push @{$have{$rec}}, $key; }
  for my $rec (sort { $a <=> $b } keys %want) {
    my $keys = $have{$rec} || [];
    push @problems, "$d $ix: record $rec key '$want{$rec}' has entries [@$keys]" unless @$keys == 1 && $keys->[0] eq $want{$rec};
  }
} 1 } or do { my $e = $@; $e =~ s/\s+$//; $e =~ s/\n/ /g; push @problems, "$d: unreadable: $e" };
}
print @problems ? join("\n", @problems)."\n" : "OK ".scalar(keys %checked)."\n";
)PL";

}  // namespace qbtest
